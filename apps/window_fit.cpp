/*
 * Lowers a wanted scale step by step until windows measured in twips fit an area in pixels, and
 * words a note when it had to. One function sizes a framed window around its forms and, if scale 1
 * is still too large, cuts its area; the other only picks a scale for separate windows. Twips
 * round up to pixels, so a partial pixel counts as whole.
 */
#include "apps/window_fit.h"

#include <algorithm>

#include "runtime/runtime.h"

namespace apps {
namespace {

constexpr int TwipsPerPixel = 15;

// Twips rounded up to whole pixels at either scale.
int wholePixels(int twips) { return (twips + TwipsPerPixel - 1) / TwipsPerPixel * TwipsPerPixel; }

// The window's outer size in desktop pixels for a client area of `app` twips.
rt::Size outerPixels(rt::Size app, int scale) {
  // The status line scales with the area, but the frame is added afterwards, unscaled: 7200 twips
  // at scale 2 make 960 pixels, 976 with the frame.
  return {(app.w * scale + TwipsPerPixel - 1) / TwipsPerPixel + FrameAllowance.w,
          ((app.h + rt::Runtime::StatusLineHeight) * scale + TwipsPerPixel - 1) / TwipsPerPixel + FrameAllowance.h};
}

std::string pixels(rt::Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

}  // namespace

WindowFit fitApplication(const rt::Rect& forms, rt::Size usable, int wanted) {
  // A negative origin adds no margin. A right edge of 7510 and a margin of 300 make 7810, rounded
  // up to 7815.
  const rt::Size needed{wholePixels(std::max(0, forms.right()) + std::max(0, forms.x)),
                        wholePixels(std::max(0, forms.bottom()) + std::max(0, forms.y))};
  if (usable.w <= 0 || usable.h <= 0) return {wanted, needed, ""};
  auto fits = [&](rt::Size outer) { return outer.w <= usable.w && outer.h <= usable.h; };
  for (int scale = wanted; scale >= 1; --scale) {
    if (!fits(outerPixels(needed, scale))) continue;
    std::string note;
    if (scale != wanted)
      note = "scale " + std::to_string(wanted) + " does not fit the usable area " + pixels(usable) +
             " (the window needs " + pixels(outerPixels(needed, wanted)) + "); using scale " + std::to_string(scale);
    return {scale, needed, note};
  }
  // Not even at scale 1: the window takes the usable area.
  const rt::Size cut{std::min(needed.w, (usable.w - FrameAllowance.w) * TwipsPerPixel),
                     std::min(needed.h, (usable.h - FrameAllowance.h) * TwipsPerPixel - rt::Runtime::StatusLineHeight)};
  // The cut undoes the outer size: 1000 usable pixels leave 984, or 14760 twips. An area smaller
  // than the frame would go negative, so one pixel is the least.
  return {1,
          {std::max(cut.w, TwipsPerPixel), std::max(cut.h, TwipsPerPixel)},
          "the forms need " + pixels(outerPixels(needed, 1)) + " at scale 1, more than the usable area " +
              pixels(usable) + "; the window takes the usable area"};
}

WindowFit fitEachWindow(const std::vector<rt::Size>& windows, rt::Size usable, int wanted) {
  rt::Size largest;
  // Width and height may come from different windows; each window fits exactly when this combined
  // size does.
  for (const rt::Size& w : windows) largest = {std::max(largest.w, w.w), std::max(largest.h, w.h)};
  auto at = [&](int scale) {
    // No frame is added here, as the sizes already include the title bar.
    return rt::Size{(largest.w * scale + TwipsPerPixel - 1) / TwipsPerPixel,
                    (largest.h * scale + TwipsPerPixel - 1) / TwipsPerPixel};
  };
  int scale = wanted;
  if (usable.w > 0 && usable.h > 0)
    while (scale > 1 && (at(scale).w > usable.w || at(scale).h > usable.h)) --scale;
  std::string note;
  if (scale != wanted)
    note = "scale " + std::to_string(wanted) + " does not fit the usable area " + pixels(usable) + " (a window needs " +
           pixels(at(wanted)) + "); using scale " + std::to_string(scale);
  return {scale, {}, note};
}

}  // namespace apps
