#pragma once
// The X windows that XInput takes events from, and what it asks of them: the one
// application window (calshow), or a window of each form on the desktop (Desktop).

#include <xcb/xcb.h>

#include "runtime/geometry.h"
#include "runtime/style.h"

namespace rt {
class Runtime;
}

namespace host {

class WindowSet {
 public:
  virtual ~WindowSet() = default;
  // The screen point (twips) of an event at pixel (x, y) of `window`, which is at
  // (rootX, rootY) on the desktop.
  virtual rt::Point screenPoint(const rt::Runtime& runtime, xcb_window_t window, int x, int y, int rootX,
                                int rootY) const = 0;
  // The desktop asks the window to close (its close button, Alt+F4); true when that ends
  // the session.
  virtual bool closeRequested(rt::Runtime& runtime, xcb_window_t window) = 0;
  // The server has mapped the window.
  virtual void mapped(xcb_window_t window) = 0;
  // The window has this size now (the window manager's or the person's doing).
  virtual void resized(rt::Runtime& /*runtime*/, xcb_window_t /*window*/, int /*w*/, int /*h*/) {}
  virtual void setPointer(rt::MouseShape shape) = 0;
  // Where the renderer's image begins on the screen, in desktop pixels, for those who
  // need the forms' places on the screen (assistive technology).
  virtual rt::Point imageOrigin() const = 0;
  // Runs before input is awaited, to bring the windows in line with the forms.
  virtual void update(rt::Runtime& /*runtime*/) {}
};

}  // namespace host
