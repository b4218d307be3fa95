/*
 * Feeds X events to the runtime, one round per deliverNext(): bring the windows in line with the
 * forms, sleep in next() until something is due, hand over the events already read, then advance
 * the time and paint once. Presses on a form's frame are served here without reaching the runtime
 * as mouse buttons, and drag_ carries a move from pressed() through moved() to released(). Once
 * closed_ is set, deliverNext() returns false at once.
 */
#include "host/x_input.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>

#include "host/server_watch.h"
#include "host/x_display.h"
#include "render/chrome.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace host {
namespace {

// The core protocol's buttons and modifier bits.
constexpr xcb_button_t LeftButton = 1, RightButton = 3, WheelUp = 4, WheelDown = 5;

// Mod1 is the bit Alt conventionally sets. X reports the state as it was just before the event.
rt::Modifiers modifiersOf(std::uint16_t state) {
  return {(state & XCB_MOD_MASK_SHIFT) != 0, (state & XCB_MOD_MASK_CONTROL) != 0, (state & XCB_MOD_MASK_1) != 0};
}

struct FreeEvent {
  void operator()(xcb_generic_event_t* e) const { std::free(e); }
};

}  // namespace

XInput::XInput(XDisplay& display, WindowSet& windows, rt::Clock& clock, const Interrupts& interrupts)
    : display_(display), windows_(windows), clock_(clock), interrupts_(interrupts) {}

// A null result means that time ran out, that a watched descriptor has input, or that the session
// is over; the caller tells the last by closed_. A timeout of -1 waits without end.
xcb_generic_event_t* XInput::next(int timeout, const std::vector<int>& alsoWatched) {
  xcb_connection_t* c = display_.connection();
  {
    ServerWatch watch(display_);
    // Requests still in xcb's buffer must go out before the sleep, or the server could not act on
    // them and send the events awaited here.
    xcb_flush(c);
  }
  // Events that xcb has already read no longer make the socket readable, so poll() would sleep
  // although they are there.
  if (xcb_generic_event_t* e = xcb_poll_for_event(c)) return e;
  for (;;) {
    // An interrupt shuts the connection too: it is no lost server.
    if (interrupts_.came()) {
      closed_ = true;
      return nullptr;
    }
    if (display_.lost()) {
      lost_ = display_.lostReason();
      closed_ = true;
      return nullptr;
    }
    std::vector<pollfd> fds{{xcb_get_file_descriptor(c), POLLIN, 0}};
    if (interrupts_.fd() >= 0) fds.push_back({interrupts_.fd(), POLLIN, 0});
    // The attendant's descriptors start at this index: 1, or 2 when the interrupts have one of
    // their own.
    const std::size_t ours = fds.size();
    for (int fd : alsoWatched) fds.push_back({fd, POLLIN, 0});
    const int ready = poll(fds.data(), fds.size(), timeout);
    // Asked again because the signal may have come during the sleep; it has to be seen before the
    // broken connection is taken for a lost server.
    if (interrupts_.came()) {
      closed_ = true;
      return nullptr;
    }
    if (ready == 0) return nullptr;
    if (ready < 0) continue;  // a signal that is not ours
    // Input for the runtime's attendant: the loop serves it next.
    if (std::any_of(fds.begin() + static_cast<std::ptrdiff_t>(ours), fds.end(),
                    [](const pollfd& p) { return p.revents; }) &&
        !fds[0].revents)
      return nullptr;
    // Readable: an event, a reply for someone else, or the end of the connection.
    if (xcb_generic_event_t* e = xcb_poll_for_event(c)) return e;
    // With a time limit the caller works out a new wait. Without one the loop sleeps again, and a
    // lost connection also goes round, so that the check at the top records the reason.
    if (!display_.lost() && timeout >= 0) return nullptr;
  }
}

bool XInput::deliverNext(rt::Runtime& runtime) {
  if (closed_) return false;
  {
    // The keymap waits until the first frame is on screen: the first key needs it.
    ServerWatch watch(display_);
    windows_.update(runtime);
    if (!keyboard_) keyboard_.emplace(display_);
  }
  // -1 has poll() wait without end when nothing is due. A wake-up due at 1500 with the clock at
  // 1200 gives 300; one already past gives 0, so poll() only looks. The upper limit is there
  // because poll() takes an int.
  int timeout = -1;
  if (auto due = runtime.nextWakeUp(true))
    timeout = static_cast<int>(std::clamp<rt::Millis>(*due - clock_.now(), 0, INT_MAX));
  const rt::Attendant* attendant = runtime.attendant();
  std::unique_ptr<xcb_generic_event_t, FreeEvent> e(
      next(timeout, attendant ? attendant->descriptors() : std::vector<int>{}));
  if (closed_) return false;
  // The events already read go in before the paint: a click's press and release, or the
  // motions of a drag, make one frame.
  while (e) {
    // A session that ends here leaves the rest of the queue undelivered and paints no more.
    if (!handle(runtime, *e)) {
      closed_ = true;
      return false;
    }
    // Takes only what xcb has already read from the socket, so a steady stream of motions cannot
    // hold off the paint.
    e.reset(xcb_poll_for_queued_event(display_.connection()));
  }
  // Runs without an event too, which is how a wake-up that ended the sleep gets served.
  runtime.advanceTo(clock_.now());
  runtime.flushPaint();
  ServerWatch watch(display_);
  windows_.setPointer(runtime.mouseShape());
  return true;
}

bool XInput::handle(rt::Runtime& runtime, const xcb_generic_event_t& e) {
  // The keyboard sees every event first. What it claims goes no further, but may have changed the
  // modifiers.
  if (ServerWatch watch(display_); keyboard_->handle(e)) {
    runtime.setModifiers(keyboard_->keys().modifiers());
    return true;
  }
  // The top bit marks events that another client sent, as window managers do with ConfigureNotify:
  // 150 & 0x7f is 22, the same type as from the server.
  switch (e.response_type & 0x7f) {
    case XCB_KEY_PRESS: typed(runtime, reinterpret_cast<const xcb_key_press_event_t&>(e)); return true;
    case XCB_KEY_RELEASE: {
      const auto& k = reinterpret_cast<const xcb_key_release_event_t&>(e);
      // Whether the attendant takes the release makes no difference: the runtime hears of releases
      // only through the modifiers.
      heard(runtime, keyboard_->keys().stroke(k.detail, false), k.state, k.time);
      runtime.setModifiers(keyboard_->keys().modifiers());
      return true;
    }
    case XCB_BUTTON_PRESS: pressed(runtime, reinterpret_cast<const xcb_button_press_event_t&>(e)); return true;
    case XCB_BUTTON_RELEASE: released(runtime, reinterpret_cast<const xcb_button_release_event_t&>(e)); return true;
    case XCB_MOTION_NOTIFY: {
      const auto& m = reinterpret_cast<const xcb_motion_notify_event_t&>(e);
      moved(runtime, windows_.screenPoint(runtime, m.event, m.event_x, m.event_y, m.root_x, m.root_y));
      return true;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& n = reinterpret_cast<const xcb_configure_notify_event_t&>(e);
      windows_.resized(runtime, n.window, n.width, n.height);
      return true;
    }
    case XCB_MAP_NOTIFY: windows_.mapped(reinterpret_cast<const xcb_map_notify_event_t&>(e).window); return true;
    case XCB_CLIENT_MESSAGE: {
      const auto& m = reinterpret_cast<const xcb_client_message_event_t&>(e);
      // The result is turned round: closeRequested() says true to end the session, handle() says
      // false.
      if (m.type == display_.atom(Atom::WmProtocols) && m.data.data32[0] == display_.atom(Atom::WmDeleteWindow))
        return !windows_.closeRequested(runtime, m.window);
      return true;
    }
    default:
      // Errors of requests nobody waits for (focus on a window just unmapped) and
      // events the forms have no use for.
      return true;
  }
}

void XInput::moved(rt::Runtime& runtime, rt::Point screen) {
  if (drag_) {
    // The form is looked up by its serial at each motion, as it may have closed since the press.
    // If so the drag ends and the motion counts as an ordinary one.
    if (rt::Form* f = runtime.formBySerial(drag_->form)) {
      rt::Rect r = f->position();
      f->setPosition({screen.x - drag_->grab.x, screen.y - drag_->grab.y, r.w, r.h});
      return;
    }
    drag_.reset();
  }
  runtime.pointerTo(screen);
}

void XInput::pressed(rt::Runtime& runtime, const xcb_button_press_event_t& b) {
  // X reports a turn of the wheel as a press and release of button 4 or 5; the press does the
  // work, and released() ignores the other half.
  if (b.detail == WheelUp || b.detail == WheelDown) {
    runtime.wheel(b.detail == WheelUp ? 1 : -1);
    return;
  }
  if (b.detail != LeftButton && b.detail != RightButton) return;
  const rt::Point at = windows_.screenPoint(runtime, b.event, b.event_x, b.event_y, b.root_x, b.root_y);
  runtime.setModifiers(modifiersOf(b.state));
  runtime.pointerTo(at);
  const bool left = b.detail == LeftButton;
  // Menus and message boxes take every press while they are open.
  if (left && !runtime.openMenu() && !runtime.openMessageBox()) {
    render::WindowHit hit = render::windowAt(runtime, at);
    // A press in the client part, on no form, or on a form that takes no input now falls through
    // to the runtime as a plain button press.
    if (hit.form && hit.part != render::WindowPart::Client && runtime.acceptsInput(*hit.form)) {
      runtime.bringToFront(*hit.form);
      if (hit.part == render::WindowPart::ControlBox) {
        runtime.controlMenu(*hit.form);
      } else if (!hit.form->maximized()) {
        // The grab is the pointer's distance from the form's corner. Pressed at (1000, 700) on a
        // form at (900, 650) it is (100, 50), and a pointer at (1300, 900) then puts the form at
        // (1200, 850).
        drag_ = Drag{hit.form->serial(), at - hit.form->position().origin()};
      }
      return;
    }
  }
  runtime.mouseButton(true, !left);
}

void XInput::released(rt::Runtime& runtime, const xcb_button_release_event_t& b) {
  if (b.detail != LeftButton && b.detail != RightButton) return;
  const rt::Point at = windows_.screenPoint(runtime, b.event, b.event_x, b.event_y, b.root_x, b.root_y);
  const bool left = b.detail == LeftButton;
  // The runtime never got the press that began the drag, so it gets no release either, only the
  // pointer's new place.
  if (left && drag_) {
    drag_.reset();
    runtime.pointerTo(at);
    return;
  }
  runtime.setModifiers(modifiersOf(b.state));
  runtime.pointerTo(at);
  runtime.mouseButton(false, !left);
}

// True when the attendant keeps the stroke for itself; without an attendant nobody does.
bool XInput::heard(rt::Runtime& runtime, rt::KeyStroke stroke, std::uint32_t state, std::uint32_t time) {
  rt::Attendant* attendant = runtime.attendant();
  if (!attendant) return false;
  stroke.state = state;
  stroke.time = time;
  return attendant->takesKeyStroke(stroke);
}

void XInput::typed(rt::Runtime& runtime, const xcb_key_press_event_t& k) {
  Keyboard& keys = keyboard_->keys();
  // Before the press moves a compose sequence on, so that the keysym is the key's own.
  const rt::KeyStroke stroke = keys.stroke(k.detail, true);
  // Done even if the attendant then takes the stroke, so that the keyboard's own state follows
  // each press.
  std::optional<rt::KeyInput> input = keys.press(k.detail);
  runtime.setModifiers(input ? input->mods : keys.modifiers());
  if (heard(runtime, stroke, k.state, k.time)) return;
  // A press that yields no input has by now updated the modifiers, and there is nothing more to
  // pass on.
  if (input) runtime.key(*input);
}

}  // namespace host
