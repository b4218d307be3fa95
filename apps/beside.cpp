/*
 * Finds a place for a window next to another one and moves a form there as it shows beside a
 * visible drop-down.
 */
#include "apps/beside.h"

#include <algorithm>

#include "runtime/form.h"
#include "runtime/runtime.h"

namespace apps {

rt::Point besideOf(const rt::Rect& other, rt::Size window, const rt::Rect& area) {
  // Held at area.x for a window wider than the area, so the clamp below never gets a high bound
  // under its low one.
  const int fromRight = std::max(area.x, area.right() - window.w);
  int x = other.right() + BesideGap;
  if (x + window.w > area.right()) x = other.x - BesideGap - window.w;
  if (x >= area.x) return {x, std::max(std::min(other.y, area.bottom() - window.h), area.y)};
  // No room on either side, as on a narrow monitor: under or over it still leaves it whole.
  const int alongX = std::clamp(other.x, area.x, fromRight);
  if (other.bottom() + BesideGap + window.h <= area.bottom()) return {alongX, other.bottom() + BesideGap};
  if (other.y - BesideGap - window.h >= area.y) return {alongX, other.y - BesideGap - window.h};
  return {fromRight, std::max(std::min(other.y, area.bottom() - window.h), area.y)};
}

void placeBesideDropDown(rt::Runtime& runtime, rt::Form& shown) {
  const rt::Form* dropDown = runtime.dropDown();
  if (!dropDown || dropDown == &shown || !dropDown->visible()) return;
  const rt::Rect window = shown.windowRect();
  const rt::Point to = besideOf(dropDown->windowRect(), window.size(), runtime.application());
  // The shift is measured between window corners and then added to the position, so the two need
  // not share an origin.
  shown.setPosition(shown.position().translated(to - window.origin()));
}

}  // namespace apps
