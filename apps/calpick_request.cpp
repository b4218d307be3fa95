#include "apps/calpick_request.h"

#include "apps/calpick_dialog.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace apps {

DateAnswer askForDate(rt::Runtime& runtime, const DateRequest& request) {
  rt::Form* picker = runtime.attach(PickerTitle);
  if (!picker) throw rt::Error(std::string("no form \"") + PickerTitle + "\" is open");
  if (request.prompt) addPrompt(*picker, *request.prompt);
  DialogTimeLimit limit(runtime, *picker, request.timeoutSeconds);
  auto end = [](const std::optional<rt::Date>& d) { return d ? rt::Value(*d) : rt::Value(); };
  picker->call("StartDate", {rt::Value(request.start), end(request.minDate), end(request.maxDate)});
  // A failed StartDate throws with its reason; a picker form of another make that stays
  // hidden without one is still never waited on, as that wait would never end.
  if (!picker->visible()) throw rt::Error("the picker did not show itself for " + request.start.text());
  rt::Value chosen;
  try {
    chosen = picker->wait(rt::Form::WaitStyle::DropDown);
  } catch (const rt::Error&) {
    return {std::nullopt, limit.timedOut()};  // cancelled, or closed while waited on
  }
  // As every caller does; the rest of a session then sees the picker as the person did.
  picker->hide();
  if (const auto* date = std::get_if<rt::Date>(&chosen)) return {*date, false};
  throw rt::Error("the picker handed back " + rt::valueText(chosen) + ", not a date");
}

}  // namespace apps
