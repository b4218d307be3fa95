#pragma once
// Twips to image pixels: 15 twips to the pixel at scale 1. Every edge is rounded on its
// own, so objects that touch in twips touch in pixels and nothing leaves a hairline gap.

#include <cmath>

#include "runtime/geometry.h"

namespace render {

inline constexpr int TwipsPerPixel = 15;

// A rectangle of image pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
  bool intersects(const PixelRect& o) const {
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  PixelRect intersected(const PixelRect& o) const {
    int l = x > o.x ? x : o.x, t = y > o.y ? y : o.y;
    int r = right() < o.right() ? right() : o.right();
    int b = bottom() < o.bottom() ? bottom() : o.bottom();
    return r > l && b > t ? PixelRect{l, t, r - l, b - t} : PixelRect{};
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  PixelRect united(const PixelRect& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    int l = x < o.x ? x : o.x, t = y < o.y ? y : o.y;
    int r = right() > o.right() ? right() : o.right();
    int b = bottom() > o.bottom() ? bottom() : o.bottom();
    return {l, t, r - l, b - t};
  }
  PixelRect inset(int d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Converts screen twips to pixels of an image whose top-left corner is `origin`.
class PixelMap {
 public:
  PixelMap(int scale, rt::Point origin) : scale_(scale), origin_(origin) {}
  int scale() const { return scale_; }
  rt::Point origin() const { return origin_; }

  // A length in twips as whole pixels, at least one when the length is not zero.
  int length(int twips) const {
    if (twips == 0) return 0;
    int px = static_cast<int>(std::lround(twips * scale_ / double(TwipsPerPixel)));
    return px == 0 ? (twips > 0 ? 1 : -1) : px;
  }
  double x(int screenX) const { return (screenX - origin_.x) * scale_ / double(TwipsPerPixel); }
  double y(int screenY) const { return (screenY - origin_.y) * scale_ / double(TwipsPerPixel); }
  // The pixels whose centres lie inside `screen`.
  PixelRect rect(const rt::Rect& screen) const {
    int l = edge(screen.x - origin_.x), t = edge(screen.y - origin_.y);
    int r = edge(screen.right() - origin_.x), b = edge(screen.bottom() - origin_.y);
    return {l, t, r - l, b - t};
  }
  // Every pixel that `screen` touches, for dirty areas.
  PixelRect covering(const rt::Rect& screen) const {
    int l = floorDiv((screen.x - origin_.x) * scale_, TwipsPerPixel);
    int t = floorDiv((screen.y - origin_.y) * scale_, TwipsPerPixel);
    int r = -floorDiv(-(screen.right() - origin_.x) * scale_, TwipsPerPixel);
    int b = -floorDiv(-(screen.bottom() - origin_.y) * scale_, TwipsPerPixel);
    return {l, t, r - l, b - t};
  }
  // The screen point at the centre of pixel (px, py).
  rt::Point screenPoint(int px, int py) const {
    return {origin_.x + (2 * px + 1) * TwipsPerPixel / (2 * scale_),
            origin_.y + (2 * py + 1) * TwipsPerPixel / (2 * scale_)};
  }

 private:
  int edge(int twips) const { return floorDiv(twips * scale_ * 2 + TwipsPerPixel, 2 * TwipsPerPixel); }
  static int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

  int scale_;
  rt::Point origin_;
};

}  // namespace render
