#pragma once
// #Form1: the picker form itself. It hides itself when opened, hands its keys to the
// calendar, takes StartDate, moves its window while the weekday header is dragged, and
// throttles the grid fills (StallRedraw).

#include <string_view>
#include <vector>

#include "runtime/behavior.h"
#include "runtime/geometry.h"

namespace picker {

class DateBox;

class PickerForm final : public rt::Behavior {
 public:
  // Time from an arrow's press to its first repeated step, in ms.
  static constexpr int StartTimer = 400;
  // Time from the last change of month or year to the grid fill, in ms.
  static constexpr int StallDelay = 40;

  void wire(DateBox& dateBox) { dateBox_ = &dateBox; }

  void open(rt::Event& e) override;
  void keyPhysical(rt::KeyEvent& e) override;
  // StartDate(date), ShowWeeks(on), the marked days (DateBox::call), StartDrag(), StopDrag().
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

  // -- Grid throttle (see the table above ArrowBitmap) ---------------------------------------
  // Restarts DATEBOX's stall timer: the fill follows StallDelay ms after the last request.
  void stallRedraw();
  bool allowRepaint() const { return allowRepaint_; }
  void setAllowRepaint(bool on) { allowRepaint_ = on; }

  // -- Dragging by the weekday header -------------------------------------------------------
  // SP: where the header was pressed, in page coordinates.
  void setGrabPoint(rt::Point pagePoint) { grabPoint_ = pagePoint; }
  void startDrag();
  void stopDrag() { dragging_ = false; }
  // Puts the window where the grab point lies under the pointer.
  void doDrag();
  bool dragging() const { return dragging_; }

 private:
  DateBox* dateBox_ = nullptr;
  bool dragging_ = false;
  rt::Point grabPoint_;
  bool allowRepaint_ = true;
};

}  // namespace picker
