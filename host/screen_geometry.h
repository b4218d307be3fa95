#pragma once
// Where things are on the desktop, in desktop pixels: the monitors (RandR), the work area
// the window manager leaves free of panels and docks, and the pointer. Read together, in
// one round trip, when a run opens its windows.

#include <cstdint>
#include <optional>
#include <vector>

#include "render/pixels.h"
#include "runtime/geometry.h"

namespace host {

class XDisplay;

struct PointerAt {
  int x = 0, y = 0;
};

struct ScreenGeometry {
  // The monitors, the primary one first; the whole screen where RandR cannot say.
  std::vector<render::PixelRect> monitors;
  // The current desktop's work area, where the window manager sets one.
  std::optional<render::PixelRect> workArea;
  PointerAt pointer;
};

// Asks for all of it at once and waits once, within the bound (XDisplay::sync). From a
// connection that broke: the whole screen, no work area, the pointer at its corner.
ScreenGeometry readScreenGeometry(XDisplay& display);

// The usable area of the monitor that holds `pointer` (else the primary monitor): the
// monitor cut to the work area, unless that leaves less than half of it either way.
render::PixelRect usableArea(const ScreenGeometry& geometry, PointerAt pointer);
// Where the window `id` is on the root window, its border left out; nullopt when the
// server has no such window. Both requests go at once, with one wait within the bound.
std::optional<render::PixelRect> windowArea(XDisplay& display, std::uint32_t id);
// The point whose monitor the desktop's forms open on: the middle of the window they go
// over, if there is one, else the pointer.
PointerAt anchorPoint(const ScreenGeometry& geometry, const std::optional<render::PixelRect>& over);

}  // namespace host
