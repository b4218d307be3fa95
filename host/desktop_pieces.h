#pragma once
// What the runtime shows on the desktop, each in a window of its own (X11) or a part of
// the desktop's surface (Wayland): the shown forms, then the open popup menu, then the
// open message box, then the help bubble, back to front.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop_rules.h"
#include "render/pixels.h"
#include "runtime/geometry.h"

namespace rt {
class Runtime;
}
namespace render {
class Renderer;
}

namespace host {

struct DesktopPiece {
  enum class Kind { Form, Menu, Box, Bubble };
  Kind kind;
  std::uint64_t serial;  // the form's; 0 for the menu, the box and the bubble
  rt::Rect screen;
  std::string title;
  // The image pixels it shows, where that is less than `screen` (the bubble, painted in
  // a room larger than its box).
  std::optional<render::PixelRect> shows = std::nullopt;
  // The same piece, wherever it is now and whatever its title.
  friend bool operator==(const DesktopPiece& a, const DesktopPiece& b) {
    return a.kind == b.kind && a.serial == b.serial;
  }
};

// Each form's window titled by `rules.title` where it is set. The bubble is a piece only
// with the renderer that measures its box.
std::vector<DesktopPiece> desktopPieces(const rt::Runtime& runtime, const DesktopRules& rules,
                                        const render::Renderer* bubbleBoxes = nullptr);

// Ends the open popup menu or message box, as a click outside it or its window's close
// does; false for a form or the bubble, which each caller ends in its own way.
bool dismissMenuOrBox(rt::Runtime& runtime, DesktopPiece::Kind kind);

}  // namespace host
