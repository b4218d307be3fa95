/*
 * Drives the picker's window: sizes it to its page on open, moves it during a drag, and hands keys
 * and the calendar's methods on to the DateBox, which must be wired first.
 */
#include "picker/picker_form.h"

#include "picker/date_box.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace picker {

void PickerForm::open(rt::Event& e) {
  if (e.isPreFilter()) return;
  rt::Form& picker = form();
  picker.hide();
  // The window shows its page only, not the empty area the stored size leaves beside and
  // below it; placement works with the size the window reports.
  rt::Size page = picker.page().size();
  rt::Rect at = picker.position();
  picker.setPosition({at.x, at.y, page.w, page.h});
  runtime().sleep();
  // State left by a drag or a held arrow does not carry over into this opening.
  dragging_ = false;
  allowRepaint_ = true;
}

void PickerForm::keyPhysical(rt::KeyEvent& e) {
  if (e.isPreFilter()) return;
  dateBox_->myKeyCode(e);
}

rt::Value PickerForm::call(std::string_view method, std::vector<rt::Value>& args) {
  for (const char* calendarMethod : {"StartDate", "ShowWeeks", "MarkDay", "UnmarkDay", "ClearMarkedDays"})
    if (rt::sameName(method, calendarMethod)) return dateBox_->call(method, args);
  if (rt::sameName(method, "StartDrag")) {
    startDrag();
    return {};
  }
  if (rt::sameName(method, "StopDrag")) {
    stopDrag();
    return {};
  }
  return Behavior::call(method, args);
}

void PickerForm::stallRedraw() {
  rt::Object& box = dateBox_->self();
  // Restarting the timer pushes its expiry to StallDelay after the last call.
  box.killTimer();
  box.setTimer(StallDelay);
}

void PickerForm::startDrag() {
  dragging_ = true;
  doDrag();
}

void PickerForm::doDrag() {
  rt::Form& picker = form();
  rt::Rect at = picker.position();
  // Pointer at (500, 300), grabbed at (40, 10): the window goes to (460, 290), its size unchanged.
  rt::Point p = runtime().mouseScreenPosition() - grabPoint_;
  picker.setPosition({p.x, p.y, at.w, at.h});
}

}  // namespace picker
