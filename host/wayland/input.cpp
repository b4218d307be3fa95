#include "host/wayland/input.h"

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <xkbcommon/xkbcommon.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "runtime/runtime.h"

namespace host {
namespace {

// evdev key codes, which the seat sends, are XKB's less 8.
constexpr std::uint32_t EvdevToXkb = 8;

}  // namespace

WlInput::WlInput(WlConnection& connection, SurfaceSet& surfaces, rt::Clock& clock, int scale)
    : connection_(connection),
      surfaces_(surfaces),
      clock_(clock),
      interrupts_(wl_display_get_fd(connection.display())),
      cursors_(connection, scale) {
  connection_.setListener(this);
  // The pointer may have entered a surface before this listened.
  if (const WlConnection::PointerAt& p = connection_.pointerAt(); p.surface)
    pointerEnter(p.serial, p.surface, p.x, p.y);
}

WlInput::~WlInput() {
  connection_.setListener(nullptr);
  if (keymapFd_ >= 0) close(keymapFd_);
  for (const Event& e : events_)
    if (e.kind == Event::Keymap && e.fd >= 0) close(e.fd);
}

void WlInput::keymap(int fd, std::uint32_t size) {
  // The connection keeps its descriptor for the next listener and closes it when another
  // keymap comes: this one is ours until it is compiled.
  Event e{Event::Keymap};
  e.fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  e.code = size;
  events_.push_back(e);
}

void WlInput::compileKeymap() {
  if (keymapFd_ < 0) return;
  const int fd = std::exchange(keymapFd_, -1);
  void* map = mmap(nullptr, keymapSize_, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return;
  xkb_keymap* keymap = keys_.context()
                           ? xkb_keymap_new_from_buffer(keys_.context(), static_cast<const char*>(map),
                                                        strnlen(static_cast<const char*>(map), keymapSize_),
                                                        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
                           : nullptr;
  munmap(map, keymapSize_);
  if (keymap) keys_.replace(keymap, xkb_state_new(keymap));
}

void WlInput::key(std::uint32_t key, bool pressed) {
  Event e{Event::Key};
  e.code = key + EvdevToXkb;
  e.pressed = pressed;
  events_.push_back(e);
}

void WlInput::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  Event e{Event::Modifiers};
  e.mods[0] = depressed;
  e.mods[1] = latched;
  e.mods[2] = locked;
  e.mods[3] = group;
  events_.push_back(e);
}

void WlInput::repeatInfo(std::int32_t rate, std::int32_t delay) {
  repeatRate_ = std::max(0, rate);
  repeatDelay_ = std::max(0, delay);
}

void WlInput::pointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y) {
  enterSerial_ = serial;
  // Every entry takes the pointer's shape anew: the compositor showed its own. Set once
  // the frame is out: loading the cursor theme would hold the first frame up.
  cursorDue_ = true;
  Event e{Event::Enter, surface, x, y};
  events_.push_back(e);
}

void WlInput::motion(double x, double y) { events_.push_back({Event::Motion, nullptr, x, y}); }

void WlInput::button(std::uint32_t serial, std::uint32_t button, bool pressed) {
  if (button != BTN_LEFT && button != BTN_RIGHT) return;
  Event e{Event::Button};
  e.code = button;
  e.serial = serial;
  e.pressed = pressed;
  events_.push_back(e);
}

void WlInput::wheel(int notches) {
  Event e{Event::Wheel};
  e.notches = notches;
  events_.push_back(e);
}

bool WlInput::wait(int timeout, const std::vector<int>& alsoWatched) {
  wl_display* d = connection_.display();
  while (wl_display_prepare_read(d) != 0)
    if (wl_display_dispatch_pending(d) < 0) break;
  wl_display_flush(d);
  std::vector<pollfd> fds{{wl_display_get_fd(d), POLLIN, 0}};
  if (interrupts_.fd() >= 0) fds.push_back({interrupts_.fd(), POLLIN, 0});
  for (int fd : alsoWatched) fds.push_back({fd, POLLIN, 0});
  // Events already read, and requests of the compositor's already read, wait for no poll.
  const int ready = events_.empty() && !surfaces_.requestPending() ? poll(fds.data(), fds.size(), timeout) : 0;
  if (ready > 0 && fds[0].revents) wl_display_read_events(d);
  else wl_display_cancel_read(d);
  if (interrupts_.came()) {
    closed_ = true;
    return false;
  }
  wl_display_dispatch_pending(d);
  wl_display_flush(d);
  if (connection_.lost()) {
    lost_ = connection_.lostReason();
    closed_ = true;
    return false;
  }
  return true;
}

std::optional<rt::Millis> WlInput::repeatDue() const {
  if (!repeating_ || repeatRate_ == 0) return std::nullopt;
  return repeatAt_;
}

bool WlInput::deliverNext(rt::Runtime& runtime) {
  if (closed_) return false;
  surfaces_.update(runtime);
  std::optional<rt::Millis> due = runtime.nextWakeUp(true);
  if (auto repeat = repeatDue()) due = due ? std::min(*due, *repeat) : *repeat;
  int timeout = -1;
  if (due) timeout = static_cast<int>(std::clamp<rt::Millis>(*due - clock_.now(), 0, INT_MAX));
  const rt::Attendant* attendant = runtime.attendant();
  if (!wait(timeout, attendant ? attendant->descriptors() : std::vector<int>{})) return false;
  if (surfaces_.closeRequested(runtime)) {
    closed_ = true;
    return false;
  }
  // The events already read go in before the paint: a click's press and release, or the
  // motions of a drag, make one frame.
  while (!events_.empty()) {
    const Event e = events_.front();
    events_.pop_front();
    handle(runtime, e);
  }
  // A press on a title bar's close box asks as the compositor does.
  if (surfaces_.closeRequested(runtime)) {
    closed_ = true;
    return false;
  }
  if (auto repeat = repeatDue(); repeat && clock_.now() >= *repeat) {
    // One press however late the wake-up: a busy moment does not let keys pile up.
    repeatAt_ = clock_.now() + 1000 / repeatRate_;
    typed(runtime, *repeating_);
  }
  runtime.advanceTo(clock_.now());
  runtime.flushPaint();
  if (const rt::MouseShape shape = runtime.mouseShape(); shape != shape_ || cursorDue_) {
    shape_ = shape;
    cursorDue_ = false;
    if (pointerSurface_) cursors_.show(connection_.pointer(), enterSerial_, shape);
  }
  return true;
}

void WlInput::typed(rt::Runtime& runtime, std::uint32_t keycode) {
  std::optional<rt::KeyInput> input = keys_.press(keycode);
  runtime.setModifiers(input ? input->mods : keys_.modifiers());
  if (input) runtime.key(*input);
}

void WlInput::handle(rt::Runtime& runtime, const Event& e) {
  auto at = [&] { return surfaces_.screenPoint(runtime, pointerSurface_, pointerX_, pointerY_); };
  switch (e.kind) {
    case Event::Keymap:
      if (keymapFd_ >= 0) close(keymapFd_);
      keymapFd_ = e.fd;
      keymapSize_ = e.code;
      break;
    case Event::Key:
      compileKeymap();
      if (e.pressed) {
        repeating_.reset();
        if (keys_.repeats(e.code)) {
          repeating_ = e.code;
          repeatAt_ = clock_.now() + repeatDelay_;
        }
        typed(runtime, e.code);
      } else {
        if (repeating_ == e.code) repeating_.reset();
        runtime.setModifiers(keys_.modifiers());
      }
      break;
    case Event::Modifiers:
      compileKeymap();
      keys_.setState(e.mods[0], e.mods[1], e.mods[2], 0, 0, e.mods[3]);
      runtime.setModifiers(keys_.modifiers());
      break;
    case Event::KeyboardLeave: repeating_.reset(); break;
    case Event::Enter:
      pointerSurface_ = e.surface;
      pointerX_ = e.x;
      pointerY_ = e.y;
      pointer_.moved(runtime, at());
      break;
    case Event::Leave: pointerSurface_ = nullptr; break;
    case Event::Motion:
      pointerX_ = e.x;
      pointerY_ = e.y;
      if (pointerSurface_) pointer_.moved(runtime, at());
      break;
    case Event::Button:
      if (!pointerSurface_) break;
      runtime.setModifiers(keys_.modifiers());
      if (e.pressed) {
        // A move the compositor ran may have kept its release to itself (sway and weston
        // do): each press starts anew, or the next click would lose its release.
        moving_ = e.code == BTN_LEFT && surfaces_.pressMoves(runtime, at(), e.serial);
        if (moving_) break;
        pointer_.pressed(runtime, at(), e.code == BTN_LEFT);
      } else if (moving_ && e.code == BTN_LEFT) {
        // The compositor had the press: the forms saw none.
        moving_ = false;
      } else {
        pointer_.released(runtime, at(), e.code == BTN_LEFT);
      }
      break;
    case Event::Wheel: runtime.wheel(e.notches); break;
  }
}

}  // namespace host
