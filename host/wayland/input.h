#pragma once
// The user at the compositor's seat: waits for the compositor's events, the next timer, a
// key repeat or an interrupt, whichever comes first, hands the events to the runtime and
// lets the timers that fell due fire. Keys go through the compositor's keymap; a held key
// repeats on the runtime's clock at the seat's rate and delay, and stops when the
// keyboard leaves. A lost connection ends the session, with the reason kept for the user.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/form_pointer.h"
#include "host/interrupts.h"
#include "host/keyboard.h"
#include "host/wayland/connection.h"
#include "host/wayland/cursors.h"
#include "host/wayland/surface_set.h"
#include "runtime/clock.h"
#include "runtime/screen.h"

namespace host {

class WlInput final : public rt::InputSource, private SeatListener {
 public:
  WlInput(WlConnection& connection, SurfaceSet& surfaces, rt::Clock& clock, int scale);
  ~WlInput() override;
  WlInput(const WlInput&) = delete;
  WlInput& operator=(const WlInput&) = delete;

  // False once the session has ended: the window closed, an interrupt, the compositor gone.
  bool deliverNext(rt::Runtime& runtime) override;
  // Why the session ended, when the compositor went away; "" otherwise.
  const std::string& lost() const { return lost_; }

 private:
  // What came from the seat, kept in order until the runtime takes it outside the
  // compositor's callbacks (a handler may run a nested event loop).
  struct Event {
    enum Kind { Keymap, Key, Modifiers, KeyboardLeave, Enter, Leave, Motion, Button, Wheel } kind;
    wl_surface* surface = nullptr;
    double x = 0, y = 0;
    std::uint32_t code = 0, serial = 0, mods[4] = {};
    bool pressed = false;
    int notches = 0;
    int fd = -1;  // a keymap's, its size in `code`
  };

  // SeatListener
  void keymap(int fd, std::uint32_t size) override;
  void keyboardEnter(wl_surface*) override {}
  void keyboardLeave() override { events_.push_back({Event::KeyboardLeave}); }
  void key(std::uint32_t key, bool pressed) override;
  void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) override;
  void repeatInfo(std::int32_t rate, std::int32_t delay) override;
  void pointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y) override;
  void pointerLeave() override { events_.push_back({Event::Leave}); }
  void motion(double x, double y) override;
  void button(std::uint32_t serial, std::uint32_t button, bool pressed) override;
  void wheel(int notches) override;

  // Takes the keymap the compositor sent, when one waits.
  void compileKeymap();
  // Waits at most `timeout` ms (-1: no limit) and reads what came; false once the
  // session has ended (closed_ then).
  bool wait(int timeout, const std::vector<int>& alsoWatched);
  void handle(rt::Runtime& runtime, const Event& e);
  void typed(rt::Runtime& runtime, std::uint32_t keycode);
  std::optional<rt::Millis> repeatDue() const;

  WlConnection& connection_;
  SurfaceSet& surfaces_;
  rt::Clock& clock_;
  Interrupts interrupts_;
  Keyboard keys_;
  // The keymap the seat sent last, compiled when a key or the modifiers first need it:
  // compiling takes a couple of milliseconds, which the first frame, and the commit that
  // acknowledges the window's activation, would otherwise wait for. -1 when none waits.
  int keymapFd_ = -1;
  std::uint32_t keymapSize_ = 0;
  WlCursors cursors_;
  FormPointer pointer_;
  std::deque<Event> events_;
  // Where the pointer is, for presses and for the surface it is over.
  wl_surface* pointerSurface_ = nullptr;
  double pointerX_ = 0, pointerY_ = 0;
  std::uint32_t enterSerial_ = 0;
  bool cursorDue_ = false;  // the pointer entered: its shape is to be set
  std::optional<rt::MouseShape> shape_;
  // The held key that repeats, and when it repeats next.
  std::int32_t repeatRate_ = 25, repeatDelay_ = 600;
  std::optional<std::uint32_t> repeating_;
  rt::Millis repeatAt_ = 0;
  bool moving_ = false;  // the compositor moves the window from a press of ours
  bool closed_ = false;
  std::string lost_;
};

}  // namespace host
