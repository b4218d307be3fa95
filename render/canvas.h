#pragma once
// What every painting routine draws with: the Cairo context and the image's pixels, the
// twips-to-pixels map, the caches, and the part of the image that this paint renews.

#include <cstdint>
#include <span>

#include <cairo.h>
#include <pixman.h>

#include "render/pictures.h"
#include "render/pixels.h"
#include "render/text_layouts.h"

namespace render {

class ClipScope;

struct Canvas {
  cairo_t* context;  // through cairo(), which applies the clip
  PixelMap px;
  TextLayouts& text;
  Pictures& pictures;
  PixelRect bounds;                  // the bounding box of the areas being painted; nothing outside shows
  std::span<const PixelRect> areas;  // the areas themselves, none overlapping another
  // The image's pixels (Cairo's ARGB32), `stride` pixels to a row, for the fills and, as
  // pixman sees them, for the text images.
  std::uint32_t* pixels;
  int stride;
  pixman_image_t* target;
  // Where drawing shows now: `bounds` cut by each ClipScope (draw.h) that is open.
  PixelRect clip;
  ClipScope* innermost = nullptr;

  // The Cairo context, clipped to `clip`. The clip is given to Cairo only here, as most
  // objects are fills that never ask for it, and a Cairo clip costs as much as a fill.
  cairo_t* cairo();

  // Whether anything painted in `r` shows. Far-apart areas (the old and the new day cell,
  // say) make a bounding box that holds much that is not repainted at all.
  bool shows(const PixelRect& r) const {
    if (!r.intersects(bounds)) return false;
    for (const PixelRect& a : areas)
      if (r.intersects(a)) return true;
    return false;
  }
  // The unit of chrome lines: one pixel at scale 1.
  int unit() const { return px.scale(); }
};

}  // namespace render
