#pragma once
// The picker's mouse controls: the day cells (a click accepts a day), the month and year
// texts (popup menus), the four arrow bitmaps (step, then repeat while held) and the "?"
// cell (the help form).

#include <memory>

#include "picker/calendar.h"
#include "runtime/behavior.h"

namespace picker {

class DateBox;
class PickerForm;

// DrgBox: the day cells have no handlers; their presses and clicks come up to here. Only
// events whose target is a day cell ("#s...") or its mark are acted on. The pointer
// resting on a day for RestDelay ms shows the day's bubble.
class DayCells final : public rt::Behavior {
 public:
  static constexpr int RestDelay = 500;

  void wire(DateBox& calendar) { calendar_ = &calendar; }
  // A new request: the pointer the hidden picker lost is over no day yet.
  void forgetPointer();
  void mouseDown(rt::MouseEvent& e) override;
  void mouseUp(rt::MouseEvent& e) override;
  void mouseClick(rt::MouseEvent& e) override;
  void mouseEnter(rt::MouseEvent& e) override;
  void mouseExit(rt::MouseEvent& e) override;
  void timer(rt::Event& e) override;

 private:
  rt::Object* dayCell(const rt::Object& target) const;
  bool takes(const rt::Object* cell) const;

  DateBox* calendar_ = nullptr;
  const rt::Object* under_ = nullptr;  // the day cell under the pointer
};

// `month`, `month1`, `year`, `year1`: a press opens the month or year menu; entering shows
// a hint on the status line, and the shadow text (the one on top) also shows the up-arrow
// pointer while the pointer is over it.
class DateTextMenu final : public rt::Behavior {
 public:
  enum class Menu { Month, Year };
  void wire(DateBox& calendar, Menu menu, bool shadow);
  void mouseDown(rt::MouseEvent& e) override;
  void mouseEnter(rt::MouseEvent& e) override;
  void mouseExit(rt::MouseEvent& e) override;

 private:
  void monthMenu();
  void yearMenu();

  DateBox* calendar_ = nullptr;
  Menu menu_ = Menu::Month;
  bool shadow_ = false;
};

// One arrow bitmap: a month or year step at the press, then repeats while it is held.
// Dimmed where its step would not move the date; a dimmed arrow takes no press and is
// said to be unavailable to assistive technology.
class ArrowBitmap final : public rt::Behavior {
 public:
  using Move = void (DateBox::*)(bool up);
  // `move` carries out `step` on the calendar.
  void wire(PickerForm& pickerForm, DateBox& calendar, Move move, Step step, bool up, int repeatMs);
  void mouseDown(rt::MouseEvent& e) override;
  void timer(rt::Event& e) override;
  void mouseUp(rt::MouseEvent& e) override;
  // The calendar settled on `date`: dims or lights the arrow as its step moves it or not.
  void follow(rt::Date date, const DateRange& range);

 private:
  void step();
  void release();

  PickerForm* pickerForm_ = nullptr;
  DateBox* calendar_ = nullptr;
  Move move_ = nullptr;
  Step step_ = nullptr;
  bool up_ = true;
  int repeatMs_ = 20;
  bool held_ = false;
  bool dimmed_ = false;
  std::shared_ptr<const rt::Picture> lit_, unlit_;  // its own picture, and dimmed
};

// #AboutBox, the "?" cell: lights up under the pointer; a press opens the help form.
class AboutCell final : public rt::Behavior {
 public:
  void wire(DateBox& calendar) { calendar_ = &calendar; }
  void mouseDown(rt::MouseEvent& e) override;
  void mouseEnter(rt::MouseEvent& e) override;
  void mouseExit(rt::MouseEvent& e) override;

 private:
  void unlit();
  DateBox* calendar_ = nullptr;
};

}  // namespace picker
