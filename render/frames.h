#pragma once
// Draws an object's frame inside its rectangle, within the room rt::frameRoom gives it.

#include "render/canvas.h"
#include "render/pixels.h"
#include "runtime/style.h"

namespace render {

void drawFrame(Canvas& c, const PixelRect& r, const rt::Frame& frame);

}  // namespace render
