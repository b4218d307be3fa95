#pragma once
// Where a window goes that shows while the picker is up (the help form): beside the
// picker, inside the area the windows live in, over it only where nothing else fits.

#include "runtime/geometry.h"

namespace rt {
class Form;
class Runtime;
}  // namespace rt

namespace apps {

// Room left between the picker and a window beside it, in twips.
inline constexpr int BesideGap = 60;

// Where a window of size `window` goes beside `other` inside `area`: to its right when
// it fits there, else to its left, level with other's top (pulled up so that it ends
// inside the area, but never above the area's top); else under it, else over it; else
// against the area's right edge, over `other`: nothing better fits.
rt::Point besideOf(const rt::Rect& other, rt::Size window, const rt::Rect& area);

// A show rule (rt::Runtime::setShowRule): a form that shows while a drop-down is waited on
// goes beside the drop-down, title bar and all, inside the application area.
void placeBesideDropDown(rt::Runtime& runtime, rt::Form& shown);

}  // namespace apps
