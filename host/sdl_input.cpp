/*
 * Runs one step of the session per call: wait, handle at most one SDL event, bring the runtime's
 * time up to date, then paint. Window coordinates become runtime screen points through the window
 * set, so the same code serves one window or many. Presses on a form's frame are kept here for
 * dragging or the control menu, and the rest go on to the runtime. The drag in progress and the
 * closed flag are the state that lasts between calls.
 */
#include "host/sdl_input.h"

#include <algorithm>
#include <climits>

#include "host/keymap.h"
#include "render/chrome.h"
#include "runtime/runtime.h"

namespace host {
namespace {

// The application window: one SDL window showing the renderer's whole image.
class ApplicationWindow final : public WindowSet {
 public:
  ApplicationWindow(Window& window, const render::Renderer& renderer) : window_(window), renderer_(renderer) {}
  // The window's ID is ignored, since there is just one window to convert from.
  rt::Point screenPoint(const rt::Runtime& runtime, Uint32, int x, int y) const override {
    return renderer_.pixelMap(runtime).screenPoint(x, y);
  }
  void refresh(Uint32) override { window_.refresh(); }
  void setPointer(rt::MouseShape shape) override { window_.setPointer(shape); }

 private:
  Window& window_;
  const render::Renderer& renderer_;
};

}  // namespace

// The owned window set is declared before the reference to it, so it exists by the time the
// reference is bound.
SdlInput::SdlInput(Window& window, const render::Renderer& renderer, rt::Clock& clock)
    : applicationWindow_(std::make_unique<ApplicationWindow>(window, renderer)),
      windows_(*applicationWindow_),
      clock_(clock) {}

SdlInput::~SdlInput() = default;

bool SdlInput::deliverNext(rt::Runtime& runtime) {
  // Closing is final: later calls return at once without waiting for another event.
  if (closed_) return false;
  windows_.update(runtime);
  int timeout = -1;
  // With no timer pending the wait has no limit. A timer due at 1500 when the clock reads 1200
  // waits 300 ms; one already overdue clamps to 0, which only polls.
  if (auto due = runtime.nextTimerDue())
    timeout = static_cast<int>(std::clamp<rt::Millis>(*due - clock_.now(), 0, INT_MAX));
  SDL_Event e;
  bool got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
  if (got && !handle(runtime, e)) {
    closed_ = true;
    return false;
  }
  // Reached after a timeout as well as after an event, so due timers fire either way and their
  // changes are in the paint that follows.
  runtime.advanceTo(clock_.now());
  runtime.flushPaint();
  windows_.setPointer(runtime.mouseShape());
  return true;
}

bool SdlInput::handle(rt::Runtime& runtime, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) windows_.refresh(e.window.windowID);
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) windows_.closeRequested(runtime, e.window.windowID);
      return true;
    case SDL_MOUSEMOTION:
      moved(runtime, windows_.screenPoint(runtime, e.motion.windowID, e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
      pressed(runtime, e.button);
      return true;
    case SDL_MOUSEBUTTONUP:
      released(runtime, e.button);
      return true;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports its steps with the opposite sign, so they are negated back.
      int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (steps != 0) runtime.wheel(steps);
      return true;
    }
    case SDL_KEYDOWN:
      typed(runtime, e.key);
      return true;
    case SDL_KEYUP:
      // A key going up changes only the modifiers; no key is sent to the runtime.
      runtime.setModifiers(modifiers(e.key.keysym.mod));
      return true;
    case SDL_TEXTINPUT:
      // Text that came without a key press of its own (an input method's).
      runtime.key({virtualKeyOfText(e.text.text), e.text.text, modifiers(SDL_GetModState())});
      return true;
    default:
      return true;
  }
}

void SdlInput::moved(rt::Runtime& runtime, rt::Point screen) {
  if (drag_) {
    // The form is looked up by serial on every move because it may have gone since the press; then
    // the drag ends and the move counts as an ordinary one.
    if (rt::Form* f = runtime.formBySerial(drag_->form)) {
      rt::Rect r = f->position();
      // The grab offset keeps the form still under the pointer: grabbed at (130, 40) with its
      // origin at (100, 50), the offset is (30, -10), and a move to (200, 90) puts the origin at
      // (170, 100).
      f->setPosition({screen.x - drag_->grab.x, screen.y - drag_->grab.y, r.w, r.h});
      return;
    }
    drag_.reset();
  }
  runtime.pointerTo(screen);
}

void SdlInput::pressed(rt::Runtime& runtime, const SDL_MouseButtonEvent& b) {
  if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
  rt::Point at = windows_.screenPoint(runtime, b.windowID, b.x, b.y);
  runtime.setModifiers(modifiers(SDL_GetModState()));
  // The pointer is moved before the button is reported, so the runtime has the place of the press
  // first.
  runtime.pointerTo(at);
  bool left = b.button == SDL_BUTTON_LEFT;
  // Menus and message boxes take every press while they are open.
  if (left && !runtime.openMenu() && !runtime.openMessageBox()) {
    render::WindowHit hit = render::windowAt(runtime, at);
    // A frame press on a form that does not accept input falls through to the runtime as an
    // ordinary press.
    if (hit.form && hit.part != render::WindowPart::Client && runtime.acceptsInput(*hit.form)) {
      runtime.bringToFront(*hit.form);
      if (hit.part == render::WindowPart::ControlBox) {
        runtime.controlMenu(*hit.form);
      } else if (!hit.form->maximized()) {
        // A maximized form is still brought to the front, but starts no drag.
        drag_ = Drag{hit.form->serial(), at - hit.form->position().origin()};
      }
      return;
    }
  }
  runtime.mouseButton(true, !left);
}

void SdlInput::released(rt::Runtime& runtime, const SDL_MouseButtonEvent& b) {
  if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
  rt::Point at = windows_.screenPoint(runtime, b.windowID, b.x, b.y);
  bool left = b.button == SDL_BUTTON_LEFT;
  // The press that began the drag was never passed to the runtime, so its release is not either.
  if (left && drag_) {
    drag_.reset();
    runtime.pointerTo(at);
    return;
  }
  runtime.setModifiers(modifiers(SDL_GetModState()));
  runtime.pointerTo(at);
  runtime.mouseButton(false, !left);
}

void SdlInput::typed(rt::Runtime& runtime, const SDL_KeyboardEvent& k) {
  rt::Modifiers mods = modifiers(k.keysym.mod);
  runtime.setModifiers(mods);
  int vk = virtualKey(k.keysym.sym);
  // SDL reports what a key types as a separate event right behind the key itself; only
  // the very next event can be that, a later one belongs to a later key.
  SDL_Event next;
  std::string typedText;
  // Peeking over all event types shows the head of the queue without removing it, so text further
  // back is left alone.
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT) {
    // Taking the event out keeps it from arriving again as text without a key, which would type it
    // twice.
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    typedText = next.text.text;
  }
  // Shift alone stops here, its modifier already set; a key with text but no code still goes on.
  if (vk == 0 && typedText.empty()) return;
  runtime.key({vk, typedText, mods});
}

}  // namespace host
