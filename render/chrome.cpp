/*
 * Works out each decoration's rectangle afresh from the current position of its form or of the
 * application, and the hit test uses those same rectangles.
 */
#include "render/chrome.h"

namespace render {

rt::Rect titleBarRect(const rt::Form& form) {
  if (!form.hasTitleBar()) return {};
  rt::Rect client = form.position();
  // The form's position is its client area, so the bar lies outside it: a client at y 1000 under a
  // bar 300 high gives y 700.
  return {client.x, client.y - rt::Form::TitleBarHeight, client.w, rt::Form::TitleBarHeight};
}

rt::Rect controlBoxRect(const rt::Form& form) {
  if (!form.hasTitleBar() || !form.hasControlMenu()) return {};
  rt::Rect bar = titleBarRect(form);
  return {bar.x, bar.y, bar.h, bar.h};
}

rt::Rect statusStripRect(const rt::Runtime& runtime) {
  rt::Rect app = runtime.application();
  return {app.x, app.bottom(), app.w, rt::Runtime::StatusLineHeight};
}

rt::Rect imageArea(const rt::Runtime& runtime) { return runtime.application().united(statusStripRect(runtime)); }

WindowHit windowAt(const rt::Runtime& runtime, rt::Point screen) {
  auto forms = runtime.forms();
  // From the back of the list, so that where windows overlap the later form wins.
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    rt::Form* f = *it;
    if (!f->visible() || !f->windowRect().contains(screen)) continue;
    // Before the title bar, which contains this square and would otherwise claim the point.
    if (controlBoxRect(*f).contains(screen)) return {f, WindowPart::ControlBox};
    if (titleBarRect(*f).contains(screen)) return {f, WindowPart::TitleBar};
    return {f, WindowPart::Client};
  }
  return {};
}

}  // namespace render
