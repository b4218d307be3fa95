#pragma once
// The surfaces that WlInput takes events for, and what it asks of them: the application
// window (calshow), or the surface the desktop's forms show on (calpick).

#include <wayland-client.h>

#include <cstdint>

#include "runtime/geometry.h"

namespace rt {
class Runtime;
}

namespace host {

class SurfaceSet {
 public:
  virtual ~SurfaceSet() = default;
  // The screen point (twips) of surface-local (x, y) on `surface`.
  virtual rt::Point screenPoint(const rt::Runtime& runtime, wl_surface* surface, double x, double y) const = 0;
  // Acts on the compositor's requests to close, after its events were read; true when
  // one ends the session.
  virtual bool closeRequested(rt::Runtime& runtime) = 0;
  // Whether such a request came while the surfaces were being brought in line (a popup
  // dismissed during its own round trip), so that the wait must not wait for more.
  virtual bool requestPending() const { return false; }
  // Where the renderer's image begins, in the surface's pixels: Wayland tells no client
  // where its windows lie on the screen.
  virtual rt::Point imageOrigin() const = 0;
  // A left press at `at` (screen twips) with `serial`: true when it moves the window
  // (the compositor does) rather than going to the forms.
  virtual bool pressMoves(const rt::Runtime& /*runtime*/, rt::Point /*at*/, std::uint32_t /*serial*/) { return false; }
  // Runs before input is awaited, to bring the surfaces in line with the forms.
  virtual void update(rt::Runtime& /*runtime*/) {}
};

}  // namespace host
