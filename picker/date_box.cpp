#include "picker/date_box.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "picker/keys.h"
#include "picker/mouse.h"
#include "picker/picker_form.h"
#include "picker/placement.h"
#include "picker/week.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace picker {
namespace {

void setTextIfChanged(rt::Object& o, const std::string& text) {
  if (o.text() != text) o.setText(text);
}

const char* const kNoDateYet = "no date selected yet (StartDate was never called)";

}  // namespace

void DateBox::wire(PickerForm& pickerForm) {
  pickerForm_ = &pickerForm;
  rt::Object& box = self();
  texts_ = {&box.get("day"),  &box.get("month"),  &box.get("year"),
            &box.get("day1"), &box.get("month1"), &box.get("year1")};
  // The calendar takes the form's keys and is named by the date it holds; the date texts
  // drawn twice for their shadow are said once, from the top copy.
  rt::Accessible calendar(rt::AccessibleRole::Calendar);
  calendar.takesKeys = true;
  box.setAccessible(calendar);
  for (rt::Object* under : {texts_.day, texts_.month, texts_.year})
    under->setAccessible(rt::Accessible(rt::AccessibleRole::Ignored));
  // A missing day cell must stop the form from loading, naming the cell; found only at
  // open, it would leave the grid half attached for the first StartDate to crash on.
  cells_.attach(box);
}

void DateBox::open(rt::Event&) {
  const rt::CalendarNames& names = runtime().calendarNames();
  layOutWeek(self(), cells_, names);
  rightToLeft_ = names.rightToLeft;
  dayOnly_ = false;
}

void DateBox::timer(rt::Event&) {
  if (pickerForm_->allowRepaint()) cpDoBoxes();
}

rt::Value DateBox::call(std::string_view method, std::vector<rt::Value>& args) {
  if (rt::sameName(method, "StartDate")) {
    const rt::Date start = startDateArgument(args);
    range_ = rangeArgument(args);
    cpStartDate(start);
    return {};
  }
  if (rt::sameName(method, "ShowWeeks")) {
    showWeeks(args.empty() || arg<bool>("ShowWeeks", args, 0));
    return {};
  }
  if (rt::sameName(method, "MarkDay") || rt::sameName(method, "UnmarkDay") || rt::sameName(method, "ClearMarkedDays"))
    return callMarks(method, args);
  return Behavior::call(method, args);
}

rt::Value DateBox::callMarks(std::string_view method, const std::vector<rt::Value>& args) {
  if (rt::sameName(method, "ClearMarkedDays")) {
    marks_.clear();
  } else if (rt::sameName(method, "UnmarkDay")) {
    marks_.unmark(dateArgument(method, args, 0));
  } else {
    const rt::Date day = dateArgument(method, args, 0);
    std::string text = args.size() > 1 && rt::isAssigned(args[1]) ? arg<std::string>(method, args, 1) : "";
    try {
      marks_.mark(day, std::move(text));
    } catch (const std::invalid_argument& e) {
      throw rt::Error(self(), std::string(method) + " " + day.text() + ": " + e.what());
    }
  }
  // A shown month takes the change at once; a hidden picker takes it at its next fill.
  if (theDate_ && form().visible()) cpDoBoxes();
  return {};
}

rt::Date DateBox::dateArgument(std::string_view method, const std::vector<rt::Value>& args, std::size_t i) const {
  if (i < args.size())
    if (auto* text = std::get_if<std::string>(&args[i])) return rt::Date::parse(*text);
  return arg<rt::Date>(method, args, i);
}

// A date, a date text (scripts), or nothing for today.
rt::Date DateBox::startDateArgument(const std::vector<rt::Value>& args) const {
  if (args.empty() || !rt::isAssigned(args[0])) return runtime().today();
  if (auto* text = std::get_if<std::string>(&args[0])) return rt::Date::parse(*text);
  return arg<rt::Date>("StartDate", args, 0);
}

// The range a request may pick in: StartDate's second and third arguments (dates or
// date texts), the first and the last date; either one left out or unassigned leaves
// that end at the picker's own limit.
DateRange DateBox::rangeArgument(const std::vector<rt::Value>& args) const {
  DateRange range;
  auto end = [&](std::size_t i, rt::Date& to) {
    if (args.size() <= i || !rt::isAssigned(args[i])) return;
    if (auto* text = std::get_if<std::string>(&args[i])) to = rt::Date::parse(*text);
    else to = arg<rt::Date>("StartDate", args, i);
  };
  end(1, range.first);
  end(2, range.last);
  if (range.last < range.first)
    throw rt::Error(
        self(), "StartDate: the range " + range.first.text() + " to " + range.last.text() + " ends before it begins");
  return range;
}

// The date a click on `day` returns: a day the month lacks (a cell not yet refilled after
// a month step) steps back as it does then.
bool DateBox::inRange(int day) const {
  const Selection s = selection();
  return range_.contains(steppedBack({day, s.month, s.year}));
}

// [SECTION] Calendar state

Selection DateBox::selection() const {
  if (myMonth_ == 0) throw rt::Error(self(), kNoDateYet);
  return {static_cast<int>(texts_.day->number()), myMonth_, static_cast<int>(texts_.year->number())};
}

rt::Date DateBox::current() const {
  if (!theDate_) throw rt::Error(self(), kNoDateYet);
  return *theDate_;
}

void DateBox::write(const Selection& s) {
  setTextIfChanged(*texts_.day, std::to_string(s.day));
  setTextIfChanged(*texts_.year, std::to_string(s.year));
  myMonth_ = s.month;
}

void DateBox::cpSetToday(rt::Date d) {
  write(selectionOf(d));
  setTextIfChanged(*texts_.month, runtime().calendarNames().shortMonths[static_cast<std::size_t>(d.month() - 1)]);
  setTextIfChanged(*texts_.year1, texts_.year->text());
  setTextIfChanged(*texts_.month1, texts_.month->text());
  setTextIfChanged(*texts_.day1, texts_.day->text());
  for (rt::Object* shadow : {texts_.year1, texts_.month1, texts_.day1}) shadow->setFontColor(rt::White);
  self().setAccessibleName(fullDate(d, runtime().calendarNames()));
  self().setAccessibleAttribute("date", isoDate(d));
}

void DateBox::settleTo(const Selection& s) {
  theDate_ = settle(s, range_);
  cpSetToday(*theDate_);
  for (ArrowBitmap* arrow : arrows_) arrow->follow(*theDate_, range_);
}

void DateBox::cpRecalcDay() {
  settleTo(selection());
  if (!dayOnly_) pickerForm_->stallRedraw();
  dayOnly_ = false;
}

void DateBox::cpAddMonth(bool up) {
  if (auto s = addMonth(selection(), up)) write(*s);
  cpRecalcDay();
}

void DateBox::cpAddYear(bool up) {
  runtime().delayScreenUpdates(true);
  if (auto s = addYear(selection(), up)) write(*s);
  cpRecalcDay();
}

void DateBox::jump(Jump j) {
  if (auto s = picker::jump(selection(), j)) write(*s);
}

void DateBox::moveDay(int day) {
  setTextIfChanged(*texts_.day, std::to_string(day));
  dayOnly_ = true;
}

void DateBox::choose(Selection s) {
  settleTo(s);
  cpDoBoxes();
}

void DateBox::chooseMonth(int month) {
  Selection s = selection();
  s.month = month;
  choose(s);
}

void DateBox::chooseYear(int year) {
  Selection s = selection();
  s.year = year;
  choose(s);
}

// [SECTION] Grid

void DateBox::cpDoBoxes() {
  runtime().delayScreenUpdates(true);
  cells_.fill(current(), runtime().calendarNames(), range_, marks_);
  weeks_.fill(*cells_.shown(), current(), runtime().calendarNames());
  cpHiLiteToday();
}

void DateBox::showWeeks(bool on) {
  runtime().delayScreenUpdates(true);
  weeks_.show(form(), self(), cells_, on, rightToLeft_);
  if (cells_.shown() && theDate_) weeks_.fill(*cells_.shown(), *theDate_, runtime().calendarNames());
}

void DateBox::cpHiLiteToday() {
  cells_.highlight(selection().day);
  showDayNote();
  runtime().sleep();
}

// [SECTION] Marked days

void DateBox::pointerRestsOn(const rt::Object* cell) {
  restingCell_ = cell;
  showDayNote();
}

const std::string* DateBox::noteOf(const rt::Object& cell) const {
  const auto day = cells_.dateIn(cell);
  const std::string* text = day ? marks_.textOf(*day) : nullptr;
  return text && !text->empty() ? text : nullptr;
}

void DateBox::showDayNote() {
  rt::Runtime& rt = runtime();
  const rt::Object* cell = restingCell_ ? restingCell_ : cells_.highlighted();
  const std::string* text = cell && form().visible() ? noteOf(*cell) : nullptr;
  if (!text) {
    // Only a bubble of the picker's own goes: another form's stays.
    if (note_ && rt.bubble() == note_->text) rt.hideBubble();
    note_.reset();
    return;
  }
  if (restingCell_) {
    if (!note_ || !note_->atPointer || rt.bubble() != *text) rt.showBubble(*text, &form());
  } else {
    // Below the highlighted day, where the eyes are when the keys move it.
    const rt::Rect r = cell->screenRect();
    const rt::Point at{r.x, r.y + r.h + 30};
    if (rt.bubble() != *text || rt.bubbleAt() != at) rt.showBubbleAt(*text, at, form(), r.y - 30);
  }
  note_ = Note{*text, restingCell_ != nullptr};
}

// [SECTION] Requests

void DateBox::cpStartDate(rt::Date d) {
  rt::Form& picker = form();
  try {
    runtime().delayScreenUpdates(true);
    // A drag the last request left unfinished (its release went to a hidden picker)
    // must not move the picker at the first pass over the header.
    pickerForm_->stopDrag();
    restingCell_ = nullptr;
    if (dayCells_) dayCells_->forgetPointer();
    d = range_.clamp(d);
    theDate_ = d;
    rt::Rect at = picker.position();
    rt::Point p = placeAtPointer(runtime().mouseScreenPosition(), at.size(), runtime().application());
    picker.setPosition({p.x, p.y, at.w, at.h});
    cpSetToday(d);
    cpRecalcDay();
    cpDoBoxes();
    picker.show();
    showDayNote();
  } catch (const rt::Error& e) {
    // Half loaded, the picker must not stay up for a caller that will not wait on it.
    picker.hide();
    throw rt::Error(self(), "StartDate " + d.text() + " failed: " + e.what());
  }
}

void DateBox::cpReturnDate() {
  runtime().sleep();
  form().formReturn(current());
}

void DateBox::cpAbout() {
  const std::filesystem::path& own = form().path();
  std::error_code ec;
  if (!std::filesystem::exists(own, ec)) return;
  // Not guarded: a help form that fails to open goes to the runtime's error report.
  runtime().open((own.parent_path() / "Calhint").string());
}

void DateBox::myKeyCode(rt::KeyEvent& e) { handleKey(*this, e); }

}  // namespace picker
