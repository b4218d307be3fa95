/*
 * Sorts pointer events into form drags, control menus and plain runtime input; a drag keeps the
 * form's serial, not its address, so each move looks the form up again and drops the drag once it
 * is gone.
 */
#include "host/form_pointer.h"

#include "render/chrome.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace host {

void FormPointer::moved(rt::Runtime& runtime, rt::Point at) {
  if (drag_) {
    if (rt::Form* f = runtime.formBySerial(drag_->form)) {
      const rt::Rect r = f->position();
      // Pressed at x 1100 on a form at 1000, the grab is 100; a move to 1500 puts the form at
      // 1400.
      f->setPosition({at.x - drag_->grab.x, at.y - drag_->grab.y, r.w, r.h});
      return;
    }
    drag_.reset();
  }
  runtime.pointerTo(at);
}

void FormPointer::pressed(rt::Runtime& runtime, rt::Point at, bool left) {
  runtime.pointerTo(at);
  if (left && !runtime.openMenu() && !runtime.openMessageBox()) {
    const render::WindowHit hit = render::windowAt(runtime, at);
    if (hit.form && hit.part != render::WindowPart::Client && runtime.acceptsInput(*hit.form)) {
      runtime.bringToFront(*hit.form);
      if (hit.part == render::WindowPart::ControlBox) runtime.controlMenu(*hit.form);
      else if (!hit.form->maximized()) drag_ = Drag{hit.form->serial(), at - hit.form->position().origin()};
      return;
    }
  }
  runtime.mouseButton(true, !left);
}

void FormPointer::released(rt::Runtime& runtime, rt::Point at, bool left) {
  runtime.pointerTo(at);
  if (left && drag_) {
    // The runtime never saw this drag's press, so the release is kept from it too.
    drag_.reset();
    return;
  }
  runtime.mouseButton(false, !left);
}

}  // namespace host
