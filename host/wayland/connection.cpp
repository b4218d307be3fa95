/*
 * Connects to the Wayland compositor, binds the globals the host uses, and turns the seat's
 * keyboard and pointer events into calls on one SeatListener. The compositor announces globals to
 * bindGlobal, and a bound seat then reports its capabilities, which create or drop the keyboard
 * and pointer. Their handlers first store the state that must outlast an event (keymap, modifiers,
 * repeat settings, pointer position, press serial) and then tell the listener, if one is set.
 * setListener replays part of that state to a listener that arrives late. When the connection
 * fails, lostReason puts the cause into words, with the help of libwayland's last log line.
 */
#include "host/wayland/connection.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "host/wayland/layer_shell.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace host {
namespace {

// libwayland says a protocol error's message only to its log, which has no user data:
// the last line it wrote is kept here for lostReason.
std::string& lastLogLine() {
  // One string for the whole process, as libwayland's client log handler is: with several
  // connections it holds the last line of whichever logged last.
  static std::string line;
  return line;
}

// vsnprintf cuts a longer message at 511 characters and still ends it with a zero. Trailing
// newlines go, so that the text can stand inside lostReason's sentence.
void keepLogLine(const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string& line = lastLogLine();
  line = text;
  while (!line.empty() && line.back() == '\n') line.pop_back();
}

// The shell asks whether we still run; a client that does not answer is killed.
const xdg_wm_base_listener shellListener = {
    .ping = [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); },
};

// Wheel units of one notch where the compositor sends no discrete steps.
constexpr double AxisPerNotch = 10;

}  // namespace

// Returns null with the reason in `whyNot` on failure. The half-built connection is then destroyed
// on return, so the destructor has to cope with members that were never bound.
std::unique_ptr<WlConnection> WlConnection::open(std::string& whyNot) {
  const char* named = std::getenv("WAYLAND_DISPLAY");
  std::unique_ptr<WlConnection> c(new WlConnection());
  // Only for messages: wl_display_connect(nullptr) reads the environment itself, and falls back to
  // the same wayland-0.
  c->name_ = named && *named ? named : "wayland-0";
  // Set before connecting, so that a line logged during the connection attempt is kept too.
  wl_log_set_handler_client(keepLogLine);
  c->display_ = wl_display_connect(nullptr);
  if (!c->display_) {
    whyNot = "cannot connect to the Wayland compositor at " + c->name_ + ": " + std::strerror(errno);
    return nullptr;
  }
  c->registry_ = wl_display_get_registry(c->display_);
  // The listener gets the bare pointer, which stays right when the unique_ptr is moved out to the
  // caller: the object itself does not move.
  wl_registry_add_listener(c->registry_, &registryListener, c.get());
  // The globals, then the outputs' and the seat's first events.
  if (!c->roundtrip() || !c->roundtrip()) {
    whyNot = c->lostReason();
    return nullptr;
  }
  // Names the first one missing, in this order. The other globals are optional: their pointers
  // stay null when the compositor lacks them, and users of them must allow for that.
  const char* missing = !c->compositor_ ? "wl_compositor" : !c->shm_ ? "wl_shm" : !c->shell_ ? "xdg_wm_base" : nullptr;
  if (missing) {
    whyNot = "the Wayland compositor at " + c->name_ + " does not offer " + missing + ", which every window needs";
    return nullptr;
  }
  return c;
}

// Objects go before the display, since each destroy call still works on the connection, and the
// disconnect comes last. The keymap's descriptor belongs to this class whether or not a display
// was reached, so it is closed before the early return.
WlConnection::~WlConnection() {
  if (keymapFd_ >= 0) close(keymapFd_);
  if (!display_) return;
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (seat_) wl_seat_destroy(seat_);
  for (const Output& o : outputs_) wl_output_destroy(o.output);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
  if (decorations_) zxdg_decoration_manager_v1_destroy(decorations_);
  if (shell_) xdg_wm_base_destroy(shell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

// The largest scale among the outputs, and 1 when there are none: outputs at 1 and 2 give 2, so an
// image made at this scale is never enlarged on the sharper one.
int WlConnection::outputScale() const {
  int scale = 1;
  for (const Output& o : outputs_) scale = std::max(scale, o.scale);
  return scale;
}

// The first announced output's current mode in logical units: 3840 x 2160 at scale 2 gives 1920 x
// 1080. The scale handler keeps the divisor at 1 or more. Without an output the size is 0 x 0.
rt::Size WlConnection::outputSize() const {
  if (outputs_.empty()) return {0, 0};
  const Output& o = outputs_.front();
  return {o.w / o.scale, o.h / o.scale};
}

// Runs the handlers for events already read into the queue; it does not read the socket or wait.
// The flush comes after, to send what those handlers requested, such as the pong to a ping. False
// means the connection is of no further use.
bool WlConnection::dispatchPending() {
  if (wl_display_dispatch_pending(display_) < 0) return false;
  wl_display_flush(display_);
  return !lost();
}

// Blocks until the compositor has answered all requests sent so far, running handlers meanwhile,
// so listeners can be called from inside it.
bool WlConnection::roundtrip() { return wl_display_roundtrip(display_) >= 0 && !lost(); }

// EPROTO means the compositor rejected a request; the error's object and code come from
// libwayland, the wording from the kept log line. Anything else is a broken connection.
std::string WlConnection::lostReason() const {
  const int error = wl_display_get_error(display_);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    // For "xdg_surface@7: error 3: bad size" the second search starts at the 3, just past the 8
    // characters of ": error ", and leaves "bad size". A line without both marks is used whole.
    std::string said = lastLogLine();
    // libwayland's line is "interface@id: error code: message"; the message is its tail.
    if (const std::size_t at = said.find(": error "); at != std::string::npos)
      if (const std::size_t colon = said.find(": ", at + 8); colon != std::string::npos) said.erase(0, colon + 2);
    return "protocol error from the Wayland compositor at " + name_ + ": " +
           (interface ? interface->name : "unknown interface") + "@" + std::to_string(id) + " error " +
           std::to_string(code) + (said.empty() ? "" : ": " + said);
  }
  // These codes, and no code at all, are told as a plain close, where strerror would say "Broken
  // pipe" or even "Success".
  const bool closed = error == EPIPE || error == ECONNRESET || error == 0;
  return "lost the connection to the Wayland compositor at " + name_ + ": " +
         (closed ? "the compositor closed the connection" : std::strerror(error));
}

// Called for each global the registry announces, at the start and whenever one appears later.
// Interfaces not listed here are ignored.
void WlConnection::bindGlobal(std::uint32_t name, const char* interface, std::uint32_t version) {
  // Binding above the offered version is a protocol error that ends the connection, hence the
  // minimum. The upper limit keeps out events newer than the listeners below handle: a seat
  // offered at 8 is bound at 5.
  auto bind = [&](const wl_interface* which, std::uint32_t upTo) {
    return wl_registry_bind(registry_, name, which, std::min(version, upTo));
  };
  const std::string_view is(interface);
  if (is == wl_compositor_interface.name) {
    // Version 4 brought wl_surface_damage_buffer, with which SurfaceBuffers reports its damage.
    compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  } else if (is == wl_shm_interface.name) {
    shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (is == xdg_wm_base_interface.name) {
    shell_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 3));
    xdg_wm_base_add_listener(shell_, &shellListener, this);
  } else if (is == zxdg_decoration_manager_v1_interface.name) {
    decorations_ = static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
  } else if (is == zwlr_layer_shell_v1_interface.name) {
    // 3 for keyboard interactivity on demand; 1 and 2 work as well.
    layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 3));
  } else if (is == wl_subcompositor_interface.name) {
    subcompositor_ = static_cast<wl_subcompositor*>(bind(&wl_subcompositor_interface, 1));
  } else if (is == wp_viewporter_interface.name) {
    viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  } else if (is == "wp_fractional_scale_manager_v1") {
    // Noted but not bound here: only the fact that the compositor offers it is kept.
    fractionalScale_ = true;
  } else if (is == wl_output_interface.name && version >= 2) {
    // Version 2 is the first to send the scale, so older outputs are passed over. The entry starts
    // at scale 1 and with no mode until the output's own events fill it in.
    auto* output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
    outputs_.push_back({output, 1});
    wl_output_add_listener(output, &outputListener, this);
  } else if (is == wl_seat_interface.name && !seat_) {
    // Only the first seat is used. This repeats the version that `bind` settles on, because the
    // proxy is returned without it.
    seatVersion_ = std::min(version, 5u);
    seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
    wl_seat_add_listener(seat_, &seatListener, this);
  }
}

// The event carries the full set of capabilities each time, so a missing bit means that the device
// has gone. Clearing the pointer after the destroy lets a device that returns get a new object and
// listener; the null checks keep a repeated event from creating a second one.
void WlConnection::seatCapabilities(std::uint32_t caps) {
  const bool keys = caps & WL_SEAT_CAPABILITY_KEYBOARD, mouse = caps & WL_SEAT_CAPABILITY_POINTER;
  if (keys && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &keyboardListener, this);
  } else if (!keys && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
  }
  if (mouse && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &pointerListener, this);
  } else if (!mouse && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
    pointerAt_ = {};
  }
}

const wl_registry_listener WlConnection::registryListener = {
    .global = [](void* data, wl_registry*, std::uint32_t name, const char* interface,
                 std::uint32_t version) { static_cast<WlConnection*>(data)->bindGlobal(name, interface, version); },
    // An output that goes keeps its scale among the others' until the run ends.
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

const wl_output_listener WlConnection::outputListener = {
    .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
                   const char*, std::int32_t) {},
    .mode =
        [](void* data, wl_output* output, std::uint32_t flags, std::int32_t w, std::int32_t h, std::int32_t) {
          // An output may list several modes; only the one in use gives the size.
          if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
          for (Output& o : static_cast<WlConnection*>(data)->outputs_)
            if (o.output == output) {
              o.w = w;
              o.h = h;
            }
        },
    .done = [](void*, wl_output*) {},
    .scale =
        [](void* data, wl_output* output, std::int32_t factor) {
          for (Output& o : static_cast<WlConnection*>(data)->outputs_)
            if (o.output == output) o.scale = std::max(1, factor);
        },
    // Of later versions than the one bound.
    .name = nullptr,
    .description = nullptr,
};

const wl_seat_listener WlConnection::seatListener = {
    .capabilities = [](void* data, wl_seat*,
                       std::uint32_t caps) { static_cast<WlConnection*>(data)->seatCapabilities(caps); },
    .name = [](void*, wl_seat*, const char*) {},
};

namespace {
WlConnection& of(void* data) { return *static_cast<WlConnection*>(data); }
}  // namespace

// The capabilities and keymap usually arrive before a window is there to listen, so what was
// stored is handed over now. The keymap goes first, since the modifier masks have meaning only
// with it. A negative rate means that none has been received. Keyboard focus and pointer position
// are not replayed. Null detaches the listener.
void WlConnection::setListener(SeatListener* listener) {
  listener_ = listener;
  if (!listener_) return;
  if (keymapFd_ >= 0) listener_->keymap(keymapFd_, keymapSize_);
  if (repeatRate_ >= 0) listener_->repeatInfo(repeatRate_, repeatDelay_);
  // A new listener starts with none held, and its keymap waits to be compiled until a
  // key or the modifiers need it: none held is nothing to hand over.
  if (std::any_of(std::begin(modifiers_), std::end(modifiers_), [](std::uint32_t m) { return m != 0; }))
    listener_->modifiers(modifiers_[0], modifiers_[1], modifiers_[2], modifiers_[3]);
}

const wl_keyboard_listener WlConnection::keyboardListener = {
    .keymap =
        [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
          // The descriptor comes with the event and is ours to close. One in an unknown format is
          // closed at once and the previous keymap stays; otherwise it replaces the old one and is
          // kept open for later listeners. A listener must not close it, and must stop using the
          // earlier number once the new one is told.
          WlConnection& c = of(data);
          if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            close(fd);
            return;
          }
          if (c.keymapFd_ >= 0) close(c.keymapFd_);
          c.keymapFd_ = fd;
          c.keymapSize_ = size;
          if (c.listener_) c.listener_->keymap(fd, size);
        },
    .enter =
        [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
          if (SeatListener* l = of(data).listener_) l->keyboardEnter(surface);
        },
    .leave =
        [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
          WlConnection& c = of(data);
          // What is held elsewhere is not ours; the next entry tells it anew.
          std::fill(std::begin(c.modifiers_), std::end(c.modifiers_), 0);
          if (c.listener_) c.listener_->keyboardLeave();
        },
    .key =
        [](void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key, std::uint32_t state) {
          WlConnection& c = of(data);
          // Presses only: requests such as a popup grab or an interactive move need the serial of
          // a user's action, and a release does not replace it.
          if (state == WL_KEYBOARD_KEY_STATE_PRESSED) c.inputSerial_ = serial;
          // The code is passed on as sent, an evdev code, which is 8 below the XKB keycode of the
          // same key.
          if (c.listener_) c.listener_->key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
        },
    .modifiers =
        [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
           std::uint32_t locked, std::uint32_t group) {
          // Stored even without a listener, so that setListener can hand over modifiers already
          // held.
          WlConnection& c = of(data);
          c.modifiers_[0] = depressed;
          c.modifiers_[1] = latched;
          c.modifiers_[2] = locked;
          c.modifiers_[3] = group;
          if (c.listener_) c.listener_->modifiers(depressed, latched, locked, group);
        },
    .repeat_info =
        [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
          WlConnection& c = of(data);
          c.repeatRate_ = rate;
          c.repeatDelay_ = delay;
          if (c.listener_) c.listener_->repeatInfo(rate, delay);
        },
};

const wl_pointer_listener WlConnection::pointerListener = {
    .enter =
        [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
          WlConnection& c = of(data);
          // The position is relative to the surface entered. The enter serial is kept because
          // setting the cursor's image requires it.
          c.pointerAt_ = {surface, wl_fixed_to_double(x), wl_fixed_to_double(y), serial};
          if (c.listener_) c.listener_->pointerEnter(serial, surface, c.pointerAt_.x, c.pointerAt_.y);
        },
    .leave =
        [](void* data, wl_pointer*, std::uint32_t, wl_surface*) {
          WlConnection& c = of(data);
          // Only the surface is cleared; the last position stays, so test the surface before using
          // it.
          c.pointerAt_.surface = nullptr;
          if (c.listener_) c.listener_->pointerLeave();
        },
    .motion =
        [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
          WlConnection& c = of(data);
          c.pointerAt_.x = wl_fixed_to_double(x);
          c.pointerAt_.y = wl_fixed_to_double(y);
          if (c.listener_) c.listener_->motion(c.pointerAt_.x, c.pointerAt_.y);
        },
    .button =
        [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button, std::uint32_t state) {
          WlConnection& c = of(data);
          if (state == WL_POINTER_BUTTON_STATE_PRESSED) c.inputSerial_ = serial;
          if (c.listener_) c.listener_->button(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
        },
    .axis =
        [](void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
          WlConnection& c = of(data);
          // Horizontal scrolling is dropped.
          if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
          // The discrete steps of this frame, when they came, count instead.
          if (c.discreteSeen_) {
            c.discreteSeen_ = false;
            return;
          }
          // Smooth scrolling adds up until it makes whole notches: steps of 4, 4 and 4 reach 12,
          // which sends one notch and keeps 2. The cast cuts toward zero, so -15 sends one notch
          // the other way and keeps -5. Wayland counts downward scrolling as positive and the
          // listener gets the opposite sign.
          c.axisLeft_ += wl_fixed_to_double(value);
          const int notches = static_cast<int>(c.axisLeft_ / AxisPerNotch);
          c.axisLeft_ -= notches * AxisPerNotch;
          if (notches && c.listener_) c.listener_->wheel(-notches);
        },
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete =
        [](void* data, wl_pointer*, std::uint32_t axis, std::int32_t discrete) {
          WlConnection& c = of(data);
          if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
          // Within a frame this event comes before its axis event, which sees the flag, clears it
          // and adds nothing; otherwise one notch would count twice.
          c.discreteSeen_ = true;
          if (discrete && c.listener_) c.listener_->wheel(-discrete);
        },
    .axis_value120 = nullptr,  // of a later version than the one bound
};

}  // namespace host
