#pragma once
// Draws an object's frame inside its rectangle, within the room rt::frameRoom gives it.

#include <cairo.h>

#include "render/pixels.h"
#include "runtime/style.h"

namespace render {

void drawFrame(cairo_t* cr, const PixelRect& r, const rt::Frame& frame, const PixelMap& px);

}  // namespace render
