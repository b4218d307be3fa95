#include "render/draw.h"

#include <algorithm>

#include <pango/pangocairo.h>

namespace render {

void setColor(cairo_t* cr, rt::Color c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

void fillRect(cairo_t* cr, const PixelRect& r, rt::Color c) {
  if (r.empty()) return;
  setColor(cr, c);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
}

namespace {

void addRect(cairo_t* cr, const PixelRect& r) { cairo_rectangle(cr, r.x, r.y, r.w, r.h); }

}  // namespace

// The bands of one colour go into one path and one fill: a frame is the commonest thing
// painted, and a fill costs far more than a rectangle added to a path.
void drawRing(cairo_t* cr, const PixelRect& r, rt::Color c, int width) {
  if (r.empty() || width <= 0) return;
  int wx = std::min(width, r.w), wy = std::min(width, r.h);
  setColor(cr, c);
  addRect(cr, {r.x, r.y, r.w, wy});
  addRect(cr, {r.x, r.bottom() - wy, r.w, wy});
  addRect(cr, {r.x, r.y, wx, r.h});
  addRect(cr, {r.right() - wx, r.y, wx, r.h});
  cairo_fill(cr);
}

void drawBevel(cairo_t* cr, const PixelRect& r, rt::Color topLeft, rt::Color bottomRight, int width) {
  if (r.empty() || width <= 0) return;
  int wx = std::min(width, r.w), wy = std::min(width, r.h);
  setColor(cr, topLeft);
  addRect(cr, {r.x, r.y, r.w, wy});
  addRect(cr, {r.x, r.y, wx, r.h});
  cairo_fill(cr);
  // Over the light bands where they meet, as the shadow lies on top.
  setColor(cr, bottomRight);
  addRect(cr, {r.x, r.bottom() - wy, r.w, wy});
  addRect(cr, {r.right() - wx, r.y, wx, r.h});
  cairo_fill(cr);
}

void showLayout(cairo_t* cr, PangoLayout* layout, double x, double y) {
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_new_path(cr);
}

void clipTo(cairo_t* cr, const PixelRect& r) {
  cairo_rectangle(cr, r.x, r.y, std::max(0, r.w), std::max(0, r.h));
  cairo_clip(cr);
}

}  // namespace render
