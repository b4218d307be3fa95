#include "apps/calpick_windows.h"

#include <algorithm>
#include <cstdio>

#include "apps/calpick_request.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace apps {
namespace {

// Puts a form that has just been shown beside the picker, title bar and all.
void placeBesidePicker(rt::Runtime& runtime, rt::Form& shown) {
  const rt::Form* picker = runtime.attach(PickerTitle);
  if (!picker || picker == &shown || !picker->visible()) return;
  const rt::Rect window = shown.windowRect();
  const rt::Point to = besideOf(picker->windowRect(), window.size(), runtime.application());
  shown.setPosition(shown.position().translated(to - window.origin()));
}

}  // namespace

host::DesktopRules calpickDesktop(std::string title) {
  host::DesktopRules rules;
  rules.place = placeBesidePicker;
  rules.title = [title = std::move(title)](const rt::Form& form) {
    return form.title() == PickerTitle ? title : form.title();
  };
  return rules;
}

std::string attachNote(std::uint32_t window, bool looked) {
  char id[16];
  std::snprintf(id, sizeof id, "0x%x", window);
  return std::string("calpick: --attach ") + id +
         (looked ? ": there is no such window; the picker opens at the pointer"
                 : ": ignored, as no program can know where another's windows are on Wayland; the picker opens at the "
                   "pointer");
}

}  // namespace apps
