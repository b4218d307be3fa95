#include "render/draw.h"

#include <algorithm>
#include <cstdint>

#include <pixman.h>

namespace render {

void checkMade(cairo_status_t status, const std::string& what) {
  if (status != CAIRO_STATUS_SUCCESS) throw DrawFailure("cannot make " + what + ": " + cairo_status_to_string(status));
}

void checkMade(const pixman_image_t* image, const std::string& what) {
  if (!image) throw DrawFailure("cannot make " + what + ": out of memory");
}

std::string pixelSize(int w, int h) { return std::to_string(w) + "x" + std::to_string(h) + " pixels"; }

void setColor(cairo_t* cr, rt::Color c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// Fills write the pixels themselves (with pixman, as Cairo would in the end): they are
// most of what is painted, and a Cairo fill costs some thousand instructions however
// small the rectangle.
void fillRect(Canvas& c, const PixelRect& r, rt::Color color) {
  const PixelRect inClip = r.intersected(c.clip);
  if (inClip.empty()) return;
  const std::uint32_t pixel = 0xff000000u | std::uint32_t{color.r} << 16 | std::uint32_t{color.g} << 8 | color.b;
  for (const PixelRect& area : c.areas) {
    const PixelRect box = inClip.intersected(area);
    if (!box.empty()) pixman_fill(c.pixels, c.stride, 32, box.x, box.y, box.w, box.h, pixel);
  }
}

void drawRing(Canvas& c, const PixelRect& r, rt::Color color, int width) { drawBevel(c, r, color, color, width); }

void drawBevel(Canvas& c, const PixelRect& r, rt::Color topLeft, rt::Color bottomRight, int width) {
  if (r.empty() || width <= 0) return;
  int wx = std::min(width, r.w), wy = std::min(width, r.h);
  fillRect(c, {r.x, r.y, r.w, wy}, topLeft);
  fillRect(c, {r.x, r.y, wx, r.h}, topLeft);
  // Over the light bands where they meet, as the shadow lies on top.
  fillRect(c, {r.x, r.bottom() - wy, r.w, wy}, bottomRight);
  fillRect(c, {r.right() - wx, r.y, wx, r.h}, bottomRight);
}

namespace {

// Texts up to this many pixels keep their image; long page texts are drawn each time.
constexpr int kMaxImagePixels = 32 * 1024;

// The text drawn once on a transparent ground. Glyphs fall on whole pixels (hinted
// metrics, whole-pixel origins), and drawing over a ground is associative, so copying the
// image gives the pixels that drawing the glyphs in place would.
bool makeImage(const TextLayout& text) {
  // The ink and the logical box both, and a pixel around them for antialiasing.
  const PixelRect box = text.ink().united(text.logical()).inset(-1);
  const int left = box.x, top = box.y, w = box.w, h = box.h;
  if (w <= 0 || h <= 0 || std::int64_t{w} * h > kMaxImagePixels) return false;
  const std::string what = "the image of a text of " + pixelSize(w, h);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_status_t status = cairo_surface_status(image); status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    checkMade(status, what);
  }
  cairo_t* cr = cairo_create(image);
  text.draw(cr, -left, -top);
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  pixman_image_t* pixels =
      drawn == CAIRO_STATUS_SUCCESS
          ? pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h,
                                     reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image)),
                                     cairo_image_surface_get_stride(image))
          : nullptr;
  if (!pixels) {
    cairo_surface_destroy(image);
    checkMade(drawn, what);
    checkMade(pixels, what);
  }
  text.image = image;
  text.pixels = pixels;
  text.imageAt = {left, top, w, h};
  return true;
}

}  // namespace

// The image is blended in with pixman, as Cairo does, without Cairo's clip and pattern
// set up for each text; the canvas's areas do not overlap, so no pixel is blended twice.
void showLayout(Canvas& c, const TextLayout& text, int x, int y) {
  if (text.pixels || makeImage(text)) {
    const PixelRect at{x + text.imageAt.x, y + text.imageAt.y, text.imageAt.w, text.imageAt.h};
    const PixelRect inClip = at.intersected(c.clip);
    if (inClip.empty()) return;
    for (const PixelRect& area : c.areas) {
      const PixelRect box = inClip.intersected(area);
      if (!box.empty())
        pixman_image_composite32(PIXMAN_OP_OVER, text.pixels, nullptr, c.target, box.x - at.x, box.y - at.y, 0, 0,
                                 box.x, box.y, box.w, box.h);
    }
    return;
  }
  text.draw(c.cairo(), x, y);
}

ClipScope::ClipScope(Canvas& c, const PixelRect& r) : c_(c), saved_(c.clip), outer_(c.innermost) {
  c.clip = c.clip.intersected(r);
  c.innermost = this;
}

ClipScope::~ClipScope() {
  if (applied_) cairo_restore(c_.context);
  c_.clip = saved_;
  c_.innermost = outer_;
}

// The canvas's clip is the scopes' rectangles cut by one another, so clipping to it
// alone gives Cairo the clip of every scope still open.
void ClipScope::apply() {
  cairo_save(c_.context);
  cairo_rectangle(c_.context, c_.clip.x, c_.clip.y, std::max(0, c_.clip.w), std::max(0, c_.clip.h));
  cairo_clip(c_.context);
  applied_ = true;
}

cairo_t* Canvas::cairo() {
  if (innermost && !innermost->applied_) innermost->apply();
  return context;
}

}  // namespace render
