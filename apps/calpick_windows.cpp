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

// The length of the control character that `text` begins with: the C0 ones and DEL are
// a byte, the C1 ones two in UTF-8; 0 for any other character.
std::size_t controlAt(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(0) < 0x20 || byte(0) == 0x7f) return 1;
  if (text.size() > 1 && byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) <= 0x9f) return 2;
  return 0;
}

}  // namespace

std::string titleLine(std::string_view text) {
  std::string line;
  bool spaceDue = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t control = controlAt(text.substr(at));
    if (control || text[at] == ' ') {
      spaceDue = !line.empty();
      at += control ? control : 1;
      continue;
    }
    if (spaceDue) line += ' ';
    spaceDue = false;
    line += text[at++];
  }
  return line;
}

host::DesktopRules calpickDesktop(std::string_view title) {
  host::DesktopRules rules;
  rules.place = placeBesidePicker;
  rules.title = [title = titleLine(title)](const rt::Form& form) {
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
