#include "picker/mouse.h"

#include <algorithm>
#include <string>

#include "picker/calendar.h"
#include "picker/date_box.h"
#include "picker/dimmed.h"
#include "picker/picker_form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace picker {

// [SECTION] Day cells

rt::Object* DayCells::dayCell(const rt::Object& target) const {
  rt::Object* cell = calendar_->cells().cellOf(target);
  return cell && cell->visible() ? cell : nullptr;
}

// A day outside the request's range is dimmed and takes no click.
bool DayCells::takes(const rt::Object* cell) const {
  return cell && calendar_->inRange(static_cast<int>(cell->number()));
}

void DayCells::mouseDown(rt::MouseEvent& e) {
  rt::Object* cell = dayCell(e.getTarget());
  if (!takes(cell)) return e.passUp();
  cell->setFrameStyle(rt::FrameStyle::Inside3DFrame);
}

void DayCells::mouseUp(rt::MouseEvent& e) {
  rt::Object* cell = dayCell(e.getTarget());
  if (!cell) return e.passUp();
  cell->setFrameStyle(rt::FrameStyle::SolidFrame);
}

// The date goes back at once, before the highlight could move: the caller hides the picker.
void DayCells::mouseClick(rt::MouseEvent& e) {
  rt::Object* cell = dayCell(e.getTarget());
  if (!takes(cell)) return e.passUp();
  calendar_->moveDay(static_cast<int>(cell->number()));
  calendar_->cpRecalcDay();
  calendar_->cpReturnDate();
}

// Passing from a cell onto its mark, or back, is no move to another day.
void DayCells::mouseEnter(rt::MouseEvent& e) {
  const rt::Object* cell = dayCell(e.getTarget());
  if (!cell) return e.passUp();
  if (cell == under_) return;
  under_ = cell;
  self().killTimer();
  // Only a day with something to say waits for the pointer to rest.
  if (calendar_->noteOf(*cell)) self().setTimer(RestDelay);
}

void DayCells::mouseExit(rt::MouseEvent& e) {
  const rt::Object* cell = dayCell(e.getTarget());
  if (!cell) return e.passUp();
  const rt::Object* now = runtime().hovered();
  if (cell != under_ || (now && dayCell(*now) == cell)) return;
  under_ = nullptr;
  self().killTimer();
  calendar_->pointerRestsOn(nullptr);
}

void DayCells::forgetPointer() {
  under_ = nullptr;
  self().killTimer();
}

void DayCells::timer(rt::Event&) {
  if (under_) calendar_->pointerRestsOn(under_);
}

// [SECTION] Month and year texts

void DateTextMenu::wire(DateBox& calendar, Menu menu, bool shadow) {
  calendar_ = &calendar;
  menu_ = menu;
  shadow_ = shadow;
}

void DateTextMenu::mouseDown(rt::MouseEvent&) {
  if (menu_ == Menu::Month) monthMenu();
  else yearMenu();
}

void DateTextMenu::mouseEnter(rt::MouseEvent&) {
  runtime().message(menu_ == Menu::Month ? " Click here to select month " : " Click here to select year ");
  if (shadow_) runtime().setMouseShape(rt::MouseShape::UpArrow);
}

// The status hint stays until something else replaces it.
void DateTextMenu::mouseExit(rt::MouseEvent& e) {
  if (!shadow_) return e.passUp();
  runtime().setMouseShape(rt::MouseShape::Arrow);
}

// Only the months of the shown year that have a day in the request's range.
void DateTextMenu::monthMenu() {
  const auto& names = runtime().calendarNames().months;
  const std::vector<int> months = menuMonths(calendar_->selection().year, calendar_->range());
  std::vector<std::string> items;
  items.reserve(months.size());
  for (int m : months) items.push_back(names[static_cast<std::size_t>(m - 1)]);
  std::string choice = runtime().popupMenu(items);
  auto it = std::find(items.begin(), items.end(), choice);
  if (it == items.end()) return;  // dismissed
  calendar_->chooseMonth(months[static_cast<std::size_t>(it - items.begin())]);
}

void DateTextMenu::yearMenu() {
  std::vector<std::string> items;
  for (int y : menuYears(calendar_->selection().year, calendar_->range())) items.push_back(std::to_string(y));
  std::string choice = runtime().popupMenu(items);
  if (choice.empty()) return;  // dismissed
  calendar_->chooseYear(std::stoi(choice));
}

// [SECTION] Arrow bitmaps
//
// Holding an arrow from t = 0 and releasing it at t = R, after the first repeat. The
// stall timer is DATEBOX's; every step restarts it, and its expiry fills the grid only
// while AllowRepaint is true. Shown for RightBit (repeat 5 ms; the others repeat at 20):
//
//   t               event         step   arrow timer    AllowRepaint   stall timer
//   0               mouseDown     1st    armed, 400     true           armed, due 40
//   40              stall timer   -      -              true           runs out: FILL 1
//   400             arrow timer   2nd    armed, 5       false          armed, due 440
//   405, 410, ...   arrow timer   each   armed, 5       false          re-armed, never due
//   R               mouseUp       -      killed         true           armed by last step
//   last step + 40  stall timer   -      -              true           runs out: FILL 2
//
// A release before 400 ms leaves only fill 1. The timer is re-armed after each step, so
// steps never pile up behind a slow one. A repeat also ends once the arrow no longer holds
// the mouse: Return pressed while it is held ends the request, the caller hides the
// picker, and the release then never reaches the arrow. And it ends at the first repeat
// after a step reached the end of the range (the arrow is dimmed): the release comes
// before the stall timer of that step runs out, so that the grid catches up then, and
// the arrow costs nothing while it is held there.

void ArrowBitmap::wire(PickerForm& pickerForm, DateBox& calendar, Move move, Step step, bool up, int repeatMs) {
  pickerForm_ = &pickerForm;
  calendar_ = &calendar;
  move_ = move;
  step_ = step;
  up_ = up;
  repeatMs_ = repeatMs;
  lit_ = self().picture();
  unlit_ = lit_ ? dimmedPicture(*lit_) : nullptr;
  calendar.addArrow(*this);
}

void ArrowBitmap::follow(rt::Date date, const DateRange& range) {
  const bool dimmed = !stepMoves(date, step_, up_, range);
  if (dimmed == dimmed_) return;
  dimmed_ = dimmed;
  self().setPicture(dimmed ? unlit_ : lit_);
  self().setAccessibleEnabled(!dimmed);
}

void ArrowBitmap::step() { (calendar_->*move_)(up_); }

void ArrowBitmap::mouseDown(rt::MouseEvent& e) {
  if (dimmed_) return e.passUp();
  held_ = true;
  step();
  self().setTimer(PickerForm::StartTimer);
  self().setFrameStyle(rt::FrameStyle::Inside3DFrame);
}

void ArrowBitmap::timer(rt::Event&) {
  if (runtime().captured() != &self() || dimmed_) return release();
  step();
  self().setTimer(repeatMs_);
  pickerForm_->setAllowRepaint(false);
}

void ArrowBitmap::mouseUp(rt::MouseEvent&) {
  if (held_) release();
}

void ArrowBitmap::release() {
  held_ = false;
  self().setFrameStyle(rt::FrameStyle::NoFrame);
  self().killTimer();
  pickerForm_->setAllowRepaint(true);
}

// [SECTION] The "?" cell

void AboutCell::unlit() {
  self().setFill(rt::Gray);
  self().setFrameColor(rt::Gray);
}

void AboutCell::mouseEnter(rt::MouseEvent&) {
  self().setFrameColor(rt::Black);
  self().setFill(rt::White);
}

void AboutCell::mouseExit(rt::MouseEvent&) { unlit(); }

// Unlit although the pointer is still over it: the help form now lies on top.
void AboutCell::mouseDown(rt::MouseEvent& e) {
  calendar_->cpAbout();
  unlit();
  e.disableDefault();
}

}  // namespace picker
