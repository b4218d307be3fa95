#pragma once
// The server's keyboard: its keymap and modifier state read through the XKB extension,
// and read again when the user changes the layout. Keys repeat as the server's settings
// say, as presses without releases in between.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "host/keyboard.h"

namespace host {

class XDisplay;

class ServerKeyboard {
 public:
  // Reads the core keyboard's keymap; a keyboard without keys where the server has no XKB.
  explicit ServerKeyboard(XDisplay& display);

  Keyboard& keys() { return keys_; }
  // True when `event` was an XKB event, which this has taken.
  bool handle(const xcb_generic_event_t& event);

 private:
  void loadKeymap();

  XDisplay& display_;
  Keyboard keys_;
  std::optional<std::uint8_t> eventBase_;  // XKB's first event code, when it is there
  std::int32_t device_ = -1;
};

}  // namespace host
