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

namespace {

// Texts up to this many pixels keep their image; long page texts are drawn each time.
constexpr int kMaxImagePixels = 32 * 1024;

// The text drawn once on a transparent ground. Glyphs fall on whole pixels (hinted
// metrics, whole-pixel origins), and drawing over a ground is associative, so copying the
// image gives the pixels that drawing the glyphs in place would.
bool makeImage(const TextLayout& text) {
  const PangoRectangle& i = text.ink;
  const PangoRectangle& l = text.logical;
  // The ink and the logical box both, and a pixel around them for antialiasing.
  int left = std::min(i.x, l.x) - 1, top = std::min(i.y, l.y) - 1;
  int right = std::max(i.x + i.width, l.x + l.width) + 1, bottom = std::max(i.y + i.height, l.y + l.height) + 1;
  int w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0 || w * h > kMaxImagePixels) return false;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(image);
  cairo_move_to(cr, -left, -top);
  pango_cairo_show_layout(cr, text.layout);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  text.image = image;
  text.imageAt = {left, top, w, h};
  return true;
}

}  // namespace

void showLayout(cairo_t* cr, const TextLayout& text, int x, int y) {
  if (text.image || makeImage(text)) {
    cairo_set_source_surface(cr, text.image, x + text.imageAt.x, y + text.imageAt.y);
    cairo_rectangle(cr, x + text.imageAt.x, y + text.imageAt.y, text.imageAt.width, text.imageAt.height);
    cairo_fill(cr);
    return;
  }
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, text.layout);
  cairo_new_path(cr);
}

void clipTo(cairo_t* cr, const PixelRect& r) {
  cairo_rectangle(cr, r.x, r.y, std::max(0, r.w), std::max(0, r.h));
  cairo_clip(cr);
}

}  // namespace render
