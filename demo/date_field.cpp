#include "demo/date_field.h"

#include "demo/bubble_help.h"
#include "demo/main_form.h"
#include "demo/typed_date.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace demo {

// -- DateField --------------------------------------------------------------------------

DateField& DateField::holding(rt::Object& inside) {
  for (rt::Object* o = &inside; o; o = o->parent())
    if (auto* box = dynamic_cast<DateField*>(o->behavior())) return *box;
  throw rt::Error(inside, "lies in no date field");
}

void DateField::mouseRightDown(rt::MouseEvent&) { BubbleHelp(runtime()).ShowBubble(BubbleText); }

void DateField::mouseRightUp(rt::MouseEvent&) { BubbleHelp(runtime()).HideBubble(); }

void DateField::keyPhysical(rt::KeyEvent& e) {
  const bool inField = &e.getTarget() == &field();
  if (e.vCharCode() == rt::VK_Escape) {
    // From the field or the box's button: the user may have clicked the button last.
    field().setValue(lastGood_ ? rt::Value(*lastGood_) : rt::Value());
    clearReport();
  } else if (e.vCharCode() == rt::VK_Return && inField) {
    readField();
  } else {
    e.passUp();
    return;
  }
  e.disableDefault();
}

void DateField::wire() {
  field_ = self().findInside("thedate");
  if (!field_) throw rt::Error(self(), "no field \"thedate\" inside the date field");
  if (field_->kind() != rt::Kind::Field) throw rt::Error(*field_, "is not the field of a date field");
}

DateField::Reading DateField::readField() {
  const std::string text = field().text();
  if (text.find_first_not_of(' ') == std::string::npos) {
    clearReport();
    return {true, std::nullopt};
  }
  // The date as this box wrote it stands: read by the typing rules, a year below 1000
  // ("1/1/345") would be refused and a year below 100 ("1/1/1") taken as a short year.
  if (lastGood_ && text == lastGood_->text()) {
    clearReport();
    return {true, lastGood_};
  }
  if (auto d = readTypedDate(text, runtime().today())) {
    // Shown as read, so that the user sees how a short year was taken.
    writeField(*d);
    return {true, d};
  }
  report_ = notADateMessage(text, lastGood_);
  runtime().message(report_);
  return {false, std::nullopt};
}

void DateField::writeField(rt::Date d) {
  field().setValue(d);
  lastGood_ = d;
  clearReport();
}

void DateField::clearReport() {
  if (!report_.empty() && runtime().status() == report_) runtime().message("");
  report_.clear();
}

// -- DateButton -------------------------------------------------------------------------

void DateButton::pushButton(rt::Event&) {
  DateField& box = DateField::holding(self());
  const DateField::Reading typed = box.readField();
  if (!typed.ok) return;  // the complaint is on the status line; nothing goes to the picker
  if (auto d = GetSolvane(typed.date)) box.writeField(*d);
}

rt::Value DateButton::call(std::string_view method, std::vector<rt::Value>& args) {
  if (rt::sameName(method, "GetSolvane")) {
    std::optional<rt::Date> start;
    if (!args.empty() && rt::isAssigned(args[0])) start = arg<rt::Date>(method, args, 0);
    auto d = GetSolvane(start);
    return d ? rt::Value(*d) : rt::Value();
  }
  return Behavior::call(method, args);
}

std::optional<rt::Date> DateButton::GetSolvane(std::optional<rt::Date> d) {
  const rt::Date start = d.value_or(runtime().today());
  if (!cpOpenCalpick()) return std::nullopt;
  rt::Form* picker = MainForm::of(form()).Calpick.get();
  try {
    picker->call("StartDate", {rt::Value(start)});
  } catch (const rt::Error& e) {
    runtime().reportError(e.what());
    return start;
  }
  // A picker form that neither showed itself nor said why could never be answered: no
  // wait on it.
  if (!picker->visible()) {
    runtime().reportError(rt::objectMessage(picker->root(), "StartDate did not show the picker"));
    return start;
  }
  try {
    // As a drop-down: Escape or a press outside it hides the picker and fails the wait.
    rt::Value picked = picker->wait(rt::Form::WaitStyle::DropDown);
    picker->hide();
    if (auto* date = std::get_if<rt::Date>(&picked)) return *date;
  } catch (const rt::WaitEnded&) {
    // Cancelled, or closed before it gave a date: the field gets the date it was handed.
  } catch (const rt::Error& e) {
    runtime().reportError(e.what());
  }
  return start;
}

bool DateButton::cpOpenCalpick() {
  rt::FormRef& calpick = MainForm::of(form()).Calpick;
  if (rt::Form* open = runtime().attach(PickerTitle)) {
    calpick = rt::FormRef(*open);
    return true;
  }
  try {
    calpick = rt::FormRef(runtime().open(PickerFile));
    return true;
  } catch (const rt::Error& e) {
    runtime().message(std::string("The date picker could not be opened: ") + e.what() + ".");
    return false;
  }
}

}  // namespace demo
