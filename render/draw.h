#pragma once
// Pixel-exact drawing primitives on a canvas: filled rectangles, rings, bevels, texts,
// and the clip that every one of them keeps to.

#include <cairo.h>

#include <string>

#include "render/canvas.h"
#include "render/pixels.h"
#include "render/text_layouts.h"
#include "runtime/color.h"
#include "runtime/error.h"

namespace render {

// A Cairo or pixman object that could not be made (no memory, mostly). paintObject puts
// the name of the object being drawn in front; outside objects `what` says enough.
class DrawFailure : public rt::Error {
 public:
  using rt::Error::Error;
};
// Throws DrawFailure "cannot make WHAT: REASON" unless `status` is success.
void checkMade(cairo_status_t status, const std::string& what);
// Throws DrawFailure "cannot make WHAT" when pixman gave no image.
void checkMade(const pixman_image_t* image, const std::string& what);
// "W×H pixels", for naming an image.
std::string pixelSize(int w, int h);

void setColor(cairo_t* cr, rt::Color c);
void fillRect(Canvas& c, const PixelRect& r, rt::Color color);
// A band `width` pixels wide just inside the edge of `r`.
void drawRing(Canvas& c, const PixelRect& r, rt::Color color, int width);
// Top and left bands in `topLeft`, bottom and right bands in `bottomRight`: raised when
// the light colour is on top, pressed when the dark one is.
void drawBevel(Canvas& c, const PixelRect& r, rt::Color topLeft, rt::Color bottomRight, int width);
// Draws `text` with its layout's top-left corner at pixel (x, y), leaving no path behind.
void showLayout(Canvas& c, const TextLayout& text, int x, int y);

// Clips the canvas further to `r` while it lives: its own clip, for the fills that write
// the pixels themselves, and Cairo's, once Canvas::cairo() asks for it.
class ClipScope {
 public:
  ClipScope(Canvas& c, const PixelRect& r);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  friend struct Canvas;
  void apply();

  Canvas& c_;
  PixelRect saved_;
  ClipScope* outer_;
  bool applied_ = false;
};

}  // namespace render
