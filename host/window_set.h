#pragma once
// The SDL windows that SdlInput takes events from, and what it asks of them: the one
// application window (calshow), or a window of each form on the desktop (Desktop).

#include <SDL.h>

#include "runtime/geometry.h"
#include "runtime/style.h"

namespace rt {
class Runtime;
}

namespace host {

class WindowSet {
 public:
  virtual ~WindowSet() = default;
  // The screen point (twips) of pixel (x, y) of the SDL window `window`.
  virtual rt::Point screenPoint(const rt::Runtime& runtime, Uint32 window, int x, int y) const = 0;
  // Shows the window's image again once the desktop has uncovered it.
  virtual void refresh(Uint32 window) = 0;
  // The desktop asks the window to close (its close button, Alt+F4). Leaving it to the
  // SDL_QUIT that follows ends the session.
  virtual void closeRequested(rt::Runtime& /*runtime*/, Uint32 /*window*/) {}
  virtual void setPointer(rt::MouseShape shape) = 0;
  // Runs before input is awaited, to bring the windows in line with the forms.
  virtual void update(rt::Runtime& /*runtime*/) {}
};

}  // namespace host
