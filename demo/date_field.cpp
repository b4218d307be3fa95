/*
 * Supplies the demo's date field settings, ties the help bubble to the right mouse button, and
 * answers GetSolvane, by name or directly, with a request to the box's own field.
 */
#include "demo/date_field.h"

#include "demo/bubble_help.h"
#include "demo/main_form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace demo {

controls::DateFieldOptions DateBox::storedOptions(rt::Form& form) {
  controls::DateFieldOptions options;
  options.field = "thedate";
  options.format = controls::DateFormat::monthDayYear();
  // MainForm must already be bound to this form, or MainForm::of throws.
  options.picker = &MainForm::of(form).Calpick;
  options.endedRequestWritesStart = true;
  return options;
}

void DateBox::mouseRightDown(rt::MouseEvent&) { BubbleHelp(runtime()).ShowBubble(BubbleText); }

void DateBox::mouseRightUp(rt::MouseEvent&) { BubbleHelp(runtime()).HideBubble(); }

rt::Value DateButton::call(std::string_view method, std::vector<rt::Value>& args) {
  if (rt::sameName(method, "GetSolvane")) {
    std::optional<rt::Date> start;
    // A missing or unassigned argument leaves start empty, so the request begins from today.
    if (!args.empty() && rt::isAssigned(args[0])) start = arg<rt::Date>(method, args, 0);
    auto d = GetSolvane(start);
    return d ? rt::Value(*d) : rt::Value();
  }
  return Behavior::call(method, args);
}

std::optional<rt::Date> DateButton::GetSolvane(std::optional<rt::Date> d) {
  const rt::Date start = d.value_or(runtime().today());
  const auto answer = dateField().requestDate(start);
  // Tested before ended, so a picked date is never replaced by the start date.
  if (answer.picked) return answer.picked;
  if (answer.ended) return start;
  return std::nullopt;
}

}  // namespace demo
