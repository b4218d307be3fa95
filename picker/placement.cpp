#include "picker/placement.h"

namespace picker {

rt::Point placeAtPointer(rt::Point pointer, rt::Size picker, const rt::Rect& app) {
  rt::Point p = pointer;
  // Strict comparisons: a picker that ends exactly on the edge still fits.
  if (p.y + picker.h > app.bottom()) p.y = app.bottom() - picker.h - PlacementMargin;
  if (p.x + picker.w > app.right()) p.x = app.right() - picker.w - PlacementMargin;
  return p;
}

}  // namespace picker
