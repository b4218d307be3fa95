/*
 * Lists what the runtime shows at the moment of the call, and ends the menu or the message box by
 * marking its state in the runtime; the list is built afresh each time, so a caller that keeps
 * windows between calls matches them by kind and serial.
 */
#include "host/desktop_pieces.h"

#include "render/renderer.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace host {

std::vector<DesktopPiece> desktopPieces(const rt::Runtime& runtime, const DesktopRules& rules,
                                        const render::Renderer* bubbleBoxes) {
  using Kind = DesktopPiece::Kind;
  std::vector<DesktopPiece> pieces;
  for (const rt::Form* f : runtime.forms())
    if (f->visible())
      pieces.push_back({Kind::Form, f->serial(), f->windowRect(), rules.title ? rules.title(*f) : f->title()});
  if (const rt::PopupMenu* m = runtime.openMenu()) pieces.push_back({Kind::Menu, 0, m->rect, ""});
  if (const rt::MessageBox* b = runtime.openMessageBox()) pieces.push_back({Kind::Box, 0, b->rect, b->title});
  if (const auto box = bubbleBoxes ? bubbleBoxes->bubbleBox(runtime) : std::nullopt)
    pieces.push_back({Kind::Bubble, 0, runtime.bubbleRoom(), "", *box});
  return pieces;
}

bool dismissMenuOrBox(rt::Runtime& runtime, DesktopPiece::Kind kind) {
  if (kind == DesktopPiece::Kind::Menu) {
    if (rt::PopupMenu* m = runtime.openMenu()) m->result = "";
    // Also true when no menu is open any more: the kind alone decides, so a late close still
    // counts as handled.
    return true;
  }
  if (kind == DesktopPiece::Kind::Box) {
    if (rt::MessageBox* b = runtime.openMessageBox()) b->closed = true;
    return true;
  }
  return false;
}

}  // namespace host
