#pragma once
// The user at the windows: waits for an X event, the next timer or an interrupt,
// whichever comes first, hands the event to the runtime and lets the timers that fell
// due fire. Title bars are the image's own: a press on one drags its form, a press on
// the control-menu box opens the control menu. A lost connection ends the session, with
// the reason kept for the user.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "host/interrupts.h"
#include "host/server_keyboard.h"
#include "host/window_set.h"
#include "runtime/clock.h"
#include "runtime/geometry.h"
#include "runtime/screen.h"

namespace host {

class XDisplay;

class XInput final : public rt::InputSource {
 public:
  XInput(XDisplay& display, WindowSet& windows, rt::Clock& clock, const Interrupts& interrupts);

  // False once the session has ended: the window closed, an interrupt, the server gone.
  bool deliverNext(rt::Runtime& runtime) override;
  // Why the session ended, when the server went away; "" otherwise.
  const std::string& lost() const { return lost_; }

 private:
  // The next event, waiting at most `timeout` ms (-1: no limit); nullptr when none came
  // in that time, one of `alsoWatched` became readable, or the session ended (closed_ then).
  xcb_generic_event_t* next(int timeout, const std::vector<int>& alsoWatched);
  // False when the event ends the session.
  bool handle(rt::Runtime& runtime, const xcb_generic_event_t& e);
  void pressed(rt::Runtime& runtime, const xcb_button_press_event_t& b);
  void released(rt::Runtime& runtime, const xcb_button_release_event_t& b);
  void moved(rt::Runtime& runtime, rt::Point screen);
  void typed(rt::Runtime& runtime, const xcb_key_press_event_t& k);
  // Offers a key to the runtime's attendant (a screen reader); true when it took the key.
  static bool heard(rt::Runtime& runtime, rt::KeyStroke stroke, std::uint32_t state, std::uint32_t time);

  // A form being dragged by its title bar: where the pointer grabbed its client area.
  struct Drag {
    std::uint64_t form;
    rt::Point grab;
  };

  XDisplay& display_;
  WindowSet& windows_;
  rt::Clock& clock_;
  const Interrupts& interrupts_;
  // Read once the first frame is on screen, before the first event is handled.
  std::optional<ServerKeyboard> keyboard_;
  std::optional<Drag> drag_;
  bool closed_ = false;
  std::string lost_;
};

}  // namespace host
