#pragma once
// Pixel-exact drawing primitives on a Cairo context: filled rectangles, rings and bevels.

#include <cairo.h>
#include <pango/pango.h>

#include "render/pixels.h"
#include "render/text_layouts.h"
#include "runtime/color.h"

namespace render {

void setColor(cairo_t* cr, rt::Color c);
void fillRect(cairo_t* cr, const PixelRect& r, rt::Color c);
// A band `width` pixels wide just inside the edge of `r`.
void drawRing(cairo_t* cr, const PixelRect& r, rt::Color c, int width);
// Top and left bands in `topLeft`, bottom and right bands in `bottomRight`: raised when
// the light colour is on top, pressed when the dark one is.
void drawBevel(cairo_t* cr, const PixelRect& r, rt::Color topLeft, rt::Color bottomRight, int width);
// Draws `text` with its layout's top-left corner at pixel (x, y), leaving no path behind.
void showLayout(cairo_t* cr, const TextLayout& text, int x, int y);
// Clips `cr` further to `r` (the caller saves and restores).
void clipTo(cairo_t* cr, const PixelRect& r);

}  // namespace render
