#include "apps/calpick_windows.h"

#include <algorithm>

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

}  // namespace apps
