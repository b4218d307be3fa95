#pragma once
// Where a request puts the picker: its top-left corner at the pointer, pulled up or left
// so that it ends a margin inside the application window wherever it would pass that
// window's bottom or right edge. A pointer near the top or left edge needs nothing: the
// picker hangs down and to the right of it.

#include "runtime/geometry.h"

namespace picker {

inline constexpr int PlacementMargin = 60;

// `app` is the application window in screen twips, `picker` the picker window's size.
rt::Point placeAtPointer(rt::Point pointer, rt::Size picker, const rt::Rect& app);

}  // namespace picker
