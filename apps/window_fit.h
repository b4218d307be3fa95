#pragma once
// The size and scale of the application window: it holds the forms it opens with, and it
// never opens larger than the usable area of its monitor. Pure arithmetic, so that the
// rule is tested without a display.

#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"

namespace apps {

// Room the window manager's frame takes around the client area, in desktop pixels: a
// title bar and a border, as the common window managers draw them.
inline constexpr rt::Size FrameAllowance{16, 40};

struct WindowFit {
  int scale;
  rt::Size application;  // the client area above the status line, in twips
  // Why the scale is lower than the one asked for, or the area smaller than the forms;
  // "" when neither: what --verbose says.
  std::string note;
};

// `forms` is the union of the shown forms' windows, in twips from the application area's
// origin; the area holds it with the margin it keeps at the left and the top repeated at
// the right and the bottom. `usable` is in desktop pixels (empty: unknown, no limit).
// The scale is the largest, from `wanted` down, at which the window fits; when none does,
// scale 1 with the area cut to what fits.
WindowFit fitApplication(const rt::Rect& forms, rt::Size usable, int wanted);

// For windows of their own on the desktop: the largest scale, from `wanted` down to 1, at
// which each of `windows` (twips, title bar included) fits `usable` (desktop pixels;
// empty: no limit). The note says why it is lower than `wanted`.
WindowFit fitEachWindow(const std::vector<rt::Size>& windows, rt::Size usable, int wanted);

}  // namespace apps
