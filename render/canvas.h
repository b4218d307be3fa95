#pragma once
// What every painting routine draws with: the Cairo context, the twips-to-pixels map,
// the caches, and the part of the image that this paint renews.

#include <cairo.h>

#include "render/pictures.h"
#include "render/pixels.h"
#include "render/text_layouts.h"

namespace render {

struct Canvas {
  cairo_t* cr;
  PixelMap px;
  TextLayouts& text;
  Pictures& pictures;
  PixelRect bounds;  // the bounding box of the areas being painted; nothing outside shows

  bool shows(const PixelRect& r) const { return r.intersects(bounds); }
  // The unit of chrome lines: one pixel at scale 1.
  int unit() const { return px.scale(); }
};

}  // namespace render
