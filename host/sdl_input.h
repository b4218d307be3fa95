#pragma once
// The user at the window: waits for an SDL event or the next timer, whichever comes
// first, hands the event to the runtime and lets the timers that fell due fire.
// Title bars are the window's own: a press on one drags its form, a press on the
// control-menu box opens the control menu.

#include <cstdint>
#include <memory>
#include <optional>

#include <SDL.h>

#include "host/window.h"
#include "host/window_set.h"
#include "render/renderer.h"
#include "runtime/clock.h"
#include "runtime/geometry.h"
#include "runtime/screen.h"

namespace host {

class SdlInput final : public rt::InputSource {
 public:
  // The one application window, showing the renderer's image.
  SdlInput(Window& window, const render::Renderer& renderer, rt::Clock& clock);
  // Any set of windows (a window of each form on the desktop).
  SdlInput(WindowSet& windows, rt::Clock& clock) : windows_(windows), clock_(clock) {}
  ~SdlInput() override;

  // False once the window has been closed.
  bool deliverNext(rt::Runtime& runtime) override;

 private:
  // False when the event ends the session.
  bool handle(rt::Runtime& runtime, const SDL_Event& e);
  void pressed(rt::Runtime& runtime, const SDL_MouseButtonEvent& b);
  void released(rt::Runtime& runtime, const SDL_MouseButtonEvent& b);
  void moved(rt::Runtime& runtime, rt::Point screen);
  void typed(rt::Runtime& runtime, const SDL_KeyboardEvent& k);

  // A form being dragged by its title bar: where the pointer grabbed its client area.
  struct Drag {
    std::uint64_t form;
    rt::Point grab;
  };

  std::unique_ptr<WindowSet> applicationWindow_;  // when made for the one window
  WindowSet& windows_;
  rt::Clock& clock_;
  std::optional<Drag> drag_;
  bool closed_ = false;
};

}  // namespace host
