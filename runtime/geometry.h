#pragma once
// Points, sizes and rectangles in twips (1/1440 inch); the model never sees pixels.

#include <algorithm>

namespace rt {

/// A point in twips: a position relative to some object, form or the screen.
struct Point {
  int x = 0;  ///< across, rightwards
  int y = 0;  ///< down
  /// The sum, coordinate by coordinate.
  friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  /// The difference, coordinate by coordinate.
  friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  /// Points are equal when both coordinates are.
  friend bool operator==(Point, Point) = default;
};

/// A width and height in twips.
struct Size {
  int w = 0;  ///< width
  int h = 0;  ///< height
  /// Sizes are equal when both measures are.
  friend bool operator==(Size, Size) = default;
};

/// A rectangle in twips: its top-left corner and its size.
struct Rect {
  int x = 0;  ///< its left edge
  int y = 0;  ///< its top edge
  int w = 0;  ///< its width
  int h = 0;  ///< its height

  /// Its top-left corner.
  Point origin() const { return {x, y}; }
  /// Its size.
  Size size() const { return {w, h}; }
  /// Just past its right edge.
  int right() const { return x + w; }
  /// Just below its bottom edge.
  int bottom() const { return y + h; }
  /// Whether it covers nothing.
  bool empty() const { return w <= 0 || h <= 0; }
  /// Whether `p` lies in it.
  bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
  /// Moved by `d`.
  Rect translated(Point d) const { return {x + d.x, y + d.y, w, h}; }
  /// What it shares with `o`; empty for nothing.
  Rect intersected(const Rect& o) const {
    int l = std::max(x, o.x), t = std::max(y, o.y);
    int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    return r > l && b > t ? Rect{l, t, r - l, b - t} : Rect{};
  }
  /// The smallest rectangle holding both.
  Rect united(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    int l = std::min(x, o.x), t = std::min(y, o.y);
    int r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return {l, t, r - l, b - t};
  }
  /// Rectangles are equal when place and size are.
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace rt
