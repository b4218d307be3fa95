#pragma once
// Where the window decorations lie, in screen twips, for painting them and for the
// host's hit tests: a form's title bar and its control-menu box, the status strip.

#include "runtime/form.h"
#include "runtime/geometry.h"
#include "runtime/runtime.h"

namespace render {

// The strip above the client area; empty when the form has no title bar.
rt::Rect titleBarRect(const rt::Form& form);
// The square at the title bar's left end; empty when the form has no control menu.
rt::Rect controlBoxRect(const rt::Form& form);
// The status line's strip, just below the application area.
rt::Rect statusStripRect(const rt::Runtime& runtime);
// Everything the image shows: the application area and the status strip.
rt::Rect imageArea(const rt::Runtime& runtime);

enum class WindowPart { None, Client, TitleBar, ControlBox };

struct WindowHit {
  rt::Form* form = nullptr;
  WindowPart part = WindowPart::None;
};

// The frontmost shown form's part under `screen`.
WindowHit windowAt(const rt::Runtime& runtime, rt::Point screen);

}  // namespace render
