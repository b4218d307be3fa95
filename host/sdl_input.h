#pragma once
// The user at the window: waits for an SDL event or the next timer, whichever comes
// first, hands the event to the runtime and lets the timers that fell due fire.
// Title bars are the window's own: a press on one drags its form, a press on the
// control-menu box opens the control menu.

#include <cstdint>
#include <optional>

#include <SDL.h>

#include "host/window.h"
#include "render/renderer.h"
#include "runtime/clock.h"
#include "runtime/geometry.h"
#include "runtime/screen.h"

namespace host {

class SdlInput final : public rt::InputSource {
 public:
  SdlInput(Window& window, const render::Renderer& renderer, rt::Clock& clock)
      : window_(window), renderer_(renderer), clock_(clock) {}

  // False once the window has been closed.
  bool deliverNext(rt::Runtime& runtime) override;

 private:
  // False when the event ends the session.
  bool handle(rt::Runtime& runtime, const SDL_Event& e);
  void pressed(rt::Runtime& runtime, const SDL_MouseButtonEvent& b);
  void released(rt::Runtime& runtime, const SDL_MouseButtonEvent& b);
  void moved(rt::Runtime& runtime, rt::Point screen);
  void typed(rt::Runtime& runtime, const SDL_KeyboardEvent& k);
  rt::Point screenPoint(const rt::Runtime& runtime, int x, int y) const;

  // A form being dragged by its title bar: where the pointer grabbed its client area.
  struct Drag {
    std::uint64_t form;
    rt::Point grab;
  };

  Window& window_;
  const render::Renderer& renderer_;
  rt::Clock& clock_;
  std::optional<Drag> drag_;
  bool closed_ = false;
};

}  // namespace host
