#pragma once
// calpick's windows on the desktop: the picker's window carries the title asked for, and
// a form that shows while the picker is up (the help form, on F1) goes beside it.

#include <string>

#include "host/desktop_rules.h"
#include "runtime/geometry.h"

namespace apps {

// Room left between the picker and a window beside it, in twips.
inline constexpr int BesideGap = 60;

// Where a window of size `window` goes beside `other` inside `area`: to its right when
// it fits there, else to its left, else against the area's right edge (over `other`:
// nothing better fits). Its top is level with other's top, pulled up so that it ends
// inside the area, but never above the area's top.
rt::Point besideOf(const rt::Rect& other, rt::Size window, const rt::Rect& area);

// `title` names the picker's window; the picker form keeps its own title.
host::DesktopRules calpickDesktop(std::string title);

}  // namespace apps
