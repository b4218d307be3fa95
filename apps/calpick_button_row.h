#pragma once
// calpick's row of buttons under the calendar, in the picker's own window. A press on a
// button ends the request with the button's status; one that hands back the date does it
// as Return does. The keys: Tab and Shift+Tab go from the calendar through the buttons
// and back, Left and Right move along the row, Up goes back to the calendar, Space and
// Return press the button with the focus, and Alt with a button's underlined letter
// presses it from anywhere in the picker.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "apps/calpick_buttons.h"

namespace rt {
class Form;
class Object;
class Runtime;
struct KeyInput;
}  // namespace rt

namespace apps {

class ButtonRow {
 public:
  // Puts `buttons` under the calendar, right-aligned (left-aligned and in mirrored order
  // when the week reads from the right); the window grows by the row, and widens when the
  // row is wider than the picker, the calendar centred above it. Nothing at all for no
  // buttons. Call it after addPrompt and before the picker is shown. While the row lives
  // it takes the picker's keys first (rt::Runtime::setKeyHook).
  ButtonRow(rt::Runtime& runtime, rt::Form& picker, const std::vector<DialogButton>& buttons);
  ~ButtonRow();
  ButtonRow(const ButtonRow&) = delete;
  ButtonRow& operator=(const ButtonRow&) = delete;

  // The status of the button that ended the request, if one did.
  std::optional<int> pressed() const { return pressed_; }

  // A press on button `i`: ends the request with its status.
  void press(std::size_t i);

 private:
  bool takesKey(rt::Form& form, const rt::KeyInput& k);
  // The button with the focus, as an index of buttons_; -1 while the calendar has it.
  int focused() const;
  // Gives the focus to button `i`, or to the calendar for -1.
  void focus(int i);

  rt::Runtime& runtime_;
  rt::Form& picker_;
  std::uint64_t pickerSerial_;
  std::vector<DialogButton> buttons_;
  rt::Object* row_ = nullptr;
  std::vector<rt::Object*> objects_;  // one per button, in buttons_' order
  bool rightToLeft_ = false;
  std::optional<int> pressed_;
  // What the buttons' behaviours reach the row by; nullptr once it is gone, since the
  // picker form and its buttons outlive the request in a session.
  std::shared_ptr<ButtonRow*> self_;
};

}  // namespace apps
