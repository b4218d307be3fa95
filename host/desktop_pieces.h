#pragma once
// What the runtime shows on the desktop, each in a window of its own (X11) or a part of
// the desktop's surface (Wayland): the shown forms, then the open popup menu, then the
// open message box, back to front.

#include <cstdint>
#include <string>
#include <vector>

#include "host/desktop_rules.h"
#include "runtime/geometry.h"

namespace rt {
class Runtime;
}

namespace host {

struct DesktopPiece {
  enum class Kind { Form, Menu, Box };
  Kind kind;
  std::uint64_t serial;  // the form's; 0 for the menu and the box
  rt::Rect screen;
  std::string title;
  // The same piece, wherever it is now and whatever its title.
  friend bool operator==(const DesktopPiece& a, const DesktopPiece& b) {
    return a.kind == b.kind && a.serial == b.serial;
  }
};

// Each form's window titled by `rules.title` where it is set.
std::vector<DesktopPiece> desktopPieces(const rt::Runtime& runtime, const DesktopRules& rules);

}  // namespace host
