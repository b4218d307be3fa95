/*
 * Maps mouse events on a header text to PickerForm's drag calls; the drag state lives there.
 */
#include "picker/drag.h"

#include "picker/picker_form.h"
#include "runtime/form.h"
#include "runtime/object.h"

namespace picker {

void WeekdayHeader::mouseDown(rt::MouseEvent& e) {
  // Must come before startDrag, which moves the window at once by this point.
  pickerForm_->setGrabPoint(self().convertPointWithRespectTo(form().page(), e.getMousePosition()));
  pickerForm_->startDrag();
}

void WeekdayHeader::mouseMove(rt::MouseEvent& e) {
  if (pickerForm_->dragging()) pickerForm_->doDrag();
  if (!e.isLeftDown()) pickerForm_->stopDrag();
}

void WeekdayHeader::mouseUp(rt::MouseEvent&) { pickerForm_->stopDrag(); }

}  // namespace picker
