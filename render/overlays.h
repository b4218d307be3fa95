#pragma once
// Paints what lies over the windows and below them: the help bubble, the open popup
// menu, the message box, and the status strip under the application area. Their
// geometry is the runtime's; these draw inside it.

#include "render/canvas.h"
#include "runtime/runtime.h"

namespace render {

// The bubble with its corner at `at`, kept inside `room` (Runtime::bubbleRoom).
void paintBubble(Canvas& c, const std::string& text, rt::Point at, const rt::Rect& room);
// The box, in image pixels, that paintBubble fills for `text` at `at` in `room`: a window
// of its own shows that much.
PixelRect bubbleBox(TextLayouts& text, const PixelMap& px, const std::string& words, rt::Point at,
                    const rt::Rect& room);
// As above, in the room at `at` that nothing moved (the library's interface keeps them).
void paintBubble(Canvas& c, const std::string& text, rt::Point at);
PixelRect bubbleBox(TextLayouts& text, const PixelMap& px, const std::string& words, rt::Point at);
void paintMenu(Canvas& c, const rt::PopupMenu& menu);
// The width in pixels at `scale` of a menu item's text as paintMenu writes it.
int menuItemTextWidth(TextLayouts& text, const std::string& item, int scale);
void paintMessageBox(Canvas& c, const rt::MessageBox& box);
void paintStatusStrip(Canvas& c, const rt::Rect& strip, const std::string& status);

}  // namespace render
