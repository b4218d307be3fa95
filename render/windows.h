#pragma once
// Paints one form's window: its title bar with the title and the control-menu box, and
// its client area with the page it shows on dark gray.

#include "render/canvas.h"
#include "runtime/form.h"

namespace render {

// The look of the frontmost form that takes input.
void paintWindow(Canvas& c, const rt::Form& form, bool active);

// Title bars and message boxes share these.
inline constexpr rt::Color ActiveTitle{0, 0, 128};
inline constexpr rt::Color InactiveTitle{128, 128, 128};
void paintTitleBar(Canvas& c, const PixelRect& bar, const std::string& title, bool active, bool controlBox);

}  // namespace render
