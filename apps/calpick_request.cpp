#include "apps/calpick_request.h"

#include <algorithm>

#include "apps/calpick_button_row.h"
#include "apps/calpick_dialog.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace apps {

namespace {

// Moves the shown picker where --center, --posx/--posy, --geometry or --attach put it,
// whole inside the application area (on the desktop, the usable area).
void placeAsAsked(rt::Runtime& runtime, rt::Form& picker, const PickerPlace& place,
                  const std::optional<rt::Rect>& over) {
  if (place.kind == PickerPlace::Kind::Pointer || (place.kind == PickerPlace::Kind::Over && !over)) return;
  const rt::Rect area = runtime.application();
  const rt::Rect at = picker.position();
  const int scale = runtime.screen() ? runtime.screen()->scale() : 1;
  auto along = [scale](std::optional<int> pixels, int start, int length, int size, int current) {
    if (!pixels) return current;
    const int twips = (*pixels >= 0 ? *pixels : -*pixels - 1) * 15 / scale;
    const int to = *pixels >= 0 ? start + twips : start + length - size - twips;
    return std::clamp(to, start, std::max(start, start + length - size));
  };
  // Centred in `r`, but whole inside the area.
  auto centredIn = [&](const rt::Rect& r) {
    auto axis = [](int start, int length, int size, int within, int withinLength) {
      return std::clamp(start + (length - size) / 2, within, std::max(within, within + withinLength - size));
    };
    return rt::Point{axis(r.x, r.w, at.w, area.x, area.w), axis(r.y, r.h, at.h, area.y, area.h)};
  };
  const rt::Point to = place.kind == PickerPlace::Kind::Center ? centredIn(area)
                       : place.kind == PickerPlace::Kind::Over ? centredIn(*over)
                                                               : rt::Point{along(place.x, area.x, area.w, at.w, at.x),
                                                                           along(place.y, area.y, area.h, at.h, at.y)};
  picker.setPosition({to.x, to.y, at.w, at.h});
}

}  // namespace

DateAnswer askForDate(rt::Runtime& runtime, const DateRequest& request) {
  rt::Form* picker = runtime.attach(PickerTitle);
  if (!picker) throw rt::Error(std::string("no form \"") + PickerTitle + "\" is open");
  // Before the prompt, which is laid out over the picker's width.
  if (request.showWeeks) picker->call("ShowWeeks", {true});
  if (request.prompt) {
    const int scale = runtime.screen() ? runtime.screen()->scale() : 1;
    const auto width = request.promptWidth ? std::optional(*request.promptWidth * 15 / scale) : std::nullopt;
    addPrompt(*picker, *request.prompt, width);
  }
  const ButtonRow row(runtime, *picker, request.buttons);
  DialogTimeLimit limit(runtime, *picker, request.timeoutSeconds);
  auto end = [](const std::optional<rt::Date>& d) { return d ? rt::Value(*d) : rt::Value(); };
  picker->call("StartDate", {rt::Value(request.start), end(request.minDate), end(request.maxDate)});
  // A failed StartDate throws with its reason; a picker form of another make that stays
  // hidden without one is still never waited on, as that wait would never end.
  if (!picker->visible()) throw rt::Error("the picker did not show itself for " + request.start.text());
  placeAsAsked(runtime, *picker, request.place, request.over);
  rt::Value chosen;
  try {
    chosen = picker->wait(rt::Form::WaitStyle::DropDown);
  } catch (const rt::Error&) {
    return {std::nullopt, limit.timedOut(), row.pressed()};  // cancelled, or closed while waited on
  }
  // As every caller does; the rest of a session then sees the picker as the person did.
  picker->hide();
  if (const auto* date = std::get_if<rt::Date>(&chosen)) return {*date, false, row.pressed()};
  throw rt::Error("the picker handed back " + rt::valueText(chosen) + ", not a date");
}

}  // namespace apps
