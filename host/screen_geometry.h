#pragma once
// Where things are on the desktop, in desktop pixels: the monitors (RandR), the work area
// the window manager leaves free of panels and docks, and the pointer.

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

PointerAt pointerPosition(XDisplay& display);
// The monitors, the primary one first; the whole screen where RandR cannot say.
std::vector<render::PixelRect> monitors(XDisplay& display);
// The usable area of the monitor that holds `pointer` (else the primary monitor): the
// monitor cut to the work area, unless that leaves less than half of it either way.
render::PixelRect usableArea(XDisplay& display, PointerAt pointer);
// Where the window `id` is on the root window, its border left out; nullopt when the
// server has no such window.
std::optional<render::PixelRect> windowArea(XDisplay& display, std::uint32_t id);
// The point whose monitor the desktop's forms open on: the middle of the window they go
// over, if there is one, else the pointer.
PointerAt anchorPoint(XDisplay& display, const std::optional<render::PixelRect>& over);

}  // namespace host
