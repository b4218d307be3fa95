#pragma once
// #Text76, the weekday header: the handle by which the picker window is dragged.

#include "runtime/behavior.h"

namespace picker {

class PickerForm;

class WeekdayHeader final : public rt::Behavior {
 public:
  void wire(PickerForm& pickerForm) { pickerForm_ = &pickerForm; }
  void mouseDown(rt::MouseEvent& e) override;
  // A move while dragging moves the window first, then ends the drag if the button is
  // already up: a release the header never saw ends the drag at the next move.
  void mouseMove(rt::MouseEvent& e) override;
  void mouseUp(rt::MouseEvent& e) override;

 private:
  PickerForm* pickerForm_ = nullptr;
};

}  // namespace picker
