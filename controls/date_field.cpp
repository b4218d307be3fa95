#include "controls/date_field.h"

#include <algorithm>
#include <vector>

#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/field_entry.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace controls {
namespace {

// Every object of `kind` inside `box`, at any depth.
void collect(rt::Object& box, rt::Kind kind, std::vector<rt::Object*>& out) {
  for (const auto& c : box.children()) {
    if (c->kind() == kind) out.push_back(c.get());
    collect(*c, kind, out);
  }
}

std::string quotedEntry(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return "\"" + std::string(text) + "\"";
}

}  // namespace

// -- Set-up -------------------------------------------------------------------------------

rt::Object& DateField::part(const std::string& name, rt::Kind kind, const char* what) {
  if (!name.empty()) {
    rt::Object* o = self().findInside(name);
    // A missing field is the box's fault; a missing button is one that cannot be bound.
    if (!o && kind == rt::Kind::Button)
      throw rt::Error(rt::missingObjectMessage(form(), name, "no such button to bind"));
    if (!o) throw rt::Error(self(), "no " + std::string(what) + " \"" + name + "\" inside the date field");
    if (o->kind() != kind) throw rt::Error(*o, "is not the " + std::string(what) + " of a date field");
    return *o;
  }
  std::vector<rt::Object*> found;
  collect(self(), kind, found);
  if (found.size() != 1)
    throw rt::Error(self(),
                    "holds " + std::to_string(found.size()) + " " + what + "s: a date field holds one, or names it");
  return *found.front();
}

void DateField::setUp(DateFieldOptions options) {
  options_ = std::move(options);
  if (!options_.format) options_.format = DateFormat::ofLocale(runtime().calendarNames().locale);
  field_ = &part(options_.field, rt::Kind::Field, "field");
  button_ = &part(options_.button, rt::Kind::Button, "button");
}

// -- The date ------------------------------------------------------------------------------

std::optional<rt::Date> DateField::date() const {
  const rt::Value v = field().committedValue();
  if (const auto* d = std::get_if<rt::Date>(&v)) return *d;
  if (const auto* text = std::get_if<std::string>(&v)) return format().read(*text, runtime().today());
  return std::nullopt;
}

void DateField::setDate(std::optional<rt::Date> d) {
  if (d) field().setValue(*d, format().write(*d));
  else field().setValue(rt::Value());
}

std::string DateField::refusal(const std::optional<rt::Date>& d) const {
  if (!d) {
    if (!options_.required) return {};
    return "A date is needed here: type one as " + format().describe() + ", or choose one with the button.";
  }
  if (options_.earliest && *d < *options_.earliest)
    return quotedEntry(format().write(*d)) + " is before " + format().write(*options_.earliest) +
           ", the first date taken here: " + escapeHint();
  if (options_.latest && *d > *options_.latest)
    return quotedEntry(format().write(*d)) + " is after " + format().write(*options_.latest) +
           ", the last date taken here: " + escapeHint();
  return {};
}

// What the user can do about a refused entry besides mending it.
std::string DateField::escapeHint() const {
  const auto last = date();
  return last ? "type another, or press Escape to get back " + format().write(*last) + "."
              : std::string("type another, or press Escape to clear it.");
}

void DateField::committed(rt::FieldEvent& e) {
  if (&e.getTarget() != &field()) {
    e.passUp();
    return;
  }
  std::optional<rt::Date> d;
  if (const auto* picked = std::get_if<rt::Date>(&e.newValue())) {
    d = *picked;
  } else if (const auto* text = std::get_if<std::string>(&e.newValue());
             text && text->find_first_not_of(' ') != std::string::npos) {
    d = format().read(*text, runtime().today());
    if (!d) {
      const auto last = date();
      e.refuse(quotedEntry(*text) + " is not a date: type it as " + format().describe() + ", " +
               (last ? "or press Escape to get back " + format().write(*last) + "."
                     : std::string("or press Escape to clear it.")));
      return;
    }
  }
  if (std::string why = refusal(d); !why.empty()) {
    e.refuse(std::move(why));
    return;
  }
  // Shown as read, so that the user sees how a short year was taken.
  setDate(d);
}

void DateField::keyPhysical(rt::KeyEvent& e) {
  if (e.vCharCode() == rt::VK_Escape && rt::revertField(field())) {
    e.disableDefault();
    return;
  }
  e.passUp();
}

// -- The picker ----------------------------------------------------------------------------

bool DateField::pick() {
  if (!rt::commitField(field())) return false;  // the complaint is on the status line
  const rt::Value committed = field().committedValue();
  const auto current = date();
  if (!current && rt::isAssigned(committed)) {
    // Code wrote text that is no date: say so rather than ask from today.
    runtime().message(quotedEntry(rt::valueText(committed)) + " is not a date: type it as " + format().describe() +
                      ", or press Escape to clear it.");
    return false;
  }
  rt::Date start = current.value_or(runtime().today());
  if (options_.earliest) start = std::max(start, *options_.earliest);
  if (options_.latest) start = std::min(start, *options_.latest);
  const Answer answer = requestDate(start);
  if (answer.picked) return rt::enterField(field(), *answer.picked);
  if (answer.ended && options_.endedRequestWritesStart) return rt::enterField(field(), start);
  return false;
}

DateField::Answer DateField::requestDate(rt::Date start) {
  rt::Form* picker = findOrOpenPicker();
  if (!picker) return {};
  const Answer answer = askPicker(*picker, start);
  // Marks stay on the picker until taken away: leave none for its next caller. It may
  // have closed during the wait.
  if (rt::Form* open = pickerRef().get(); open && !options_.markedDays.empty()) {
    try {
      callPicker(*open, "ClearMarkedDays", {}, nullptr);
    } catch (const rt::Error& e) {
      runtime().reportError(e.what());
    }
  }
  return answer;
}

DateField::Answer DateField::askPicker(rt::Form& picker, rt::Date start) {
  auto end = [](const std::optional<rt::Date>& d) { return d ? rt::Value(*d) : rt::Value(); };
  try {
    setUpPicker(picker);
    picker.call("StartDate", {rt::Value(start), end(options_.earliest), end(options_.latest)});
  } catch (const rt::Error& e) {
    // The picker says why it could not start there; the field keeps its date.
    runtime().reportError(e.what());
    return {std::nullopt, true};
  }
  // A picker that did not show itself could never be answered: no wait on it.
  if (!picker.visible()) {
    runtime().reportError(rt::objectMessage(picker.root(), "StartDate did not show the picker"));
    return {std::nullopt, true};
  }
  try {
    // As a drop-down: Escape or a press outside it hides the picker and fails the wait.
    rt::Value picked = picker.wait(rt::Form::WaitStyle::DropDown);
    picker.hide();
    if (auto* date = std::get_if<rt::Date>(&picked)) return {*date, false};
  } catch (const rt::WaitEnded&) {
    // Cancelled, or closed before it gave a date.
  } catch (const rt::Error& e) {
    runtime().reportError(e.what());
  }
  return {std::nullopt, true};
}

// The picker is shared by every caller and keeps its weeks and marks between requests, so
// each request sets both for its own field. A picker without the methods has no weeks or
// marks to take away: it serves a field that asks for neither.
void DateField::setUpPicker(rt::Form& picker) {
  callPicker(picker, "ShowWeeks", {rt::Value(options_.showWeeks)}, options_.showWeeks ? "the week numbers" : nullptr);
  const bool marks = !options_.markedDays.empty();
  callPicker(picker, "ClearMarkedDays", {}, marks ? "the marked days" : nullptr);
  for (const auto& [day, text] : options_.markedDays)
    callPicker(picker, "MarkDay", {rt::Value(day), rt::Value(text)}, "the marked days");
}

// Calls `method` of the picker's form. Lacking it is fine when `neededFor` is null, and an
// rt::Error naming the picker, the method and the field when it is not.
void DateField::callPicker(rt::Form& picker, const char* method, std::vector<rt::Value> args, const char* neededFor) {
  try {
    picker.call(method, std::move(args));
  } catch (const rt::NoSuchMethod& e) {
    // Only the picker's own lack: a method missing deeper inside is its fault.
    if (&e.object() != &picker.root() || !rt::sameName(e.method(), method)) throw;
    if (neededFor)
      throw rt::Error(picker.root(), "has no method \"" + std::string(method) + "\", which " + neededFor +
                                         " of date field \"" + self().name() + "\" need");
  }
}

rt::Form* DateField::findOrOpenPicker() {
  rt::FormRef& ref = pickerRef();
  if (rt::Form* open = runtime().attach(PickerTitle)) {
    ref = rt::FormRef(*open);
    return open;
  }
  try {
    rt::Form& opened = runtime().open(PickerFile);
    ref = rt::FormRef(opened);
    return &opened;
  } catch (const rt::Error& e) {
    runtime().message(std::string("The date picker could not be opened: ") + e.what() + ".");
    return nullptr;
  }
}

// -- The button ----------------------------------------------------------------------------

void DateFieldButton::pushButton(rt::Event&) { dateField().pick(); }

}  // namespace controls
