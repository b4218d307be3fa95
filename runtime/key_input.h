#pragma once
// One key as the input source gives it: its virtual-key code, what it types and the
// modifiers held.

#include <cstdint>
#include <string>

#include "runtime/event.h"

namespace rt {

struct KeyInput {
  int vk = 0;
  std::string text;  // what the key types, UTF-8
  Modifiers mods;
};

// A key going down or up as the keyboard reports it, before it means anything to a form:
// what assistive technology listens to (a screen reader's own commands, typing echo),
// modifiers alone and releases included. The codes are the display system's.
struct KeyStroke {
  bool pressed = true;
  std::uint32_t keysym = 0;
  std::uint32_t keycode = 0;
  std::uint32_t state = 0;  // the modifier mask held before this key
  std::uint32_t time = 0;   // the display's timestamp, in ms
  std::string text;         // what it types, else the keysym's name ("Return", "Shift_L")
};

}  // namespace rt
