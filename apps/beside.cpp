#include "apps/beside.h"

#include <algorithm>

#include "runtime/form.h"
#include "runtime/runtime.h"

namespace apps {

rt::Point besideOf(const rt::Rect& other, rt::Size window, const rt::Rect& area) {
  int x = other.right() + BesideGap;
  if (x + window.w > area.right()) x = other.x - BesideGap - window.w;
  if (x < area.x) x = std::max(area.x, area.right() - window.w);
  int y = std::min(other.y, area.bottom() - window.h);
  return {x, std::max(y, area.y)};
}

void placeBesideDropDown(rt::Runtime& runtime, rt::Form& shown) {
  const rt::Form* dropDown = runtime.dropDown();
  if (!dropDown || dropDown == &shown || !dropDown->visible()) return;
  const rt::Rect window = shown.windowRect();
  const rt::Point to = besideOf(dropDown->windowRect(), window.size(), runtime.application());
  shown.setPosition(shown.position().translated(to - window.origin()));
}

}  // namespace apps
