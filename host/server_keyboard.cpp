#include "host/server_keyboard.h"

// xcb's XKB header names a field `explicit`, a C++ keyword.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdarg>
#include <cstdio>

#include "host/x_display.h"

namespace host {
namespace {

// xkbcommon's messages, but for those of a connection that has gone: its reads fail
// then, and the lost server is said once, by the launcher.
void logUnlessLost(xkb_context* context, xkb_log_level, const char* format, va_list args) {
  const auto* display = static_cast<const XDisplay*>(xkb_context_get_user_data(context));
  if (display && display->lost()) return;
  std::fputs("xkbcommon: ", stderr);
  std::vfprintf(stderr, format, args);
}

}  // namespace

ServerKeyboard::ServerKeyboard(XDisplay& display) : display_(display) {
  xcb_connection_t* c = display_.connection();
  if (xkb_context* context = keys_.context()) {
    xkb_context_set_user_data(context, &display_);
    xkb_context_set_log_fn(context, logUnlessLost);
  }
  if (display_.lost()) return;
  std::uint8_t base = 0;
  if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &base, nullptr))
    return;
  device_ = xkb_x11_get_core_keyboard_device_id(c);
  if (device_ < 0) return;
  eventBase_ = base;
  const auto device = static_cast<xcb_xkb_device_spec_t>(device_);
  // A new keyboard or keymap, and every change of the modifiers and the group.
  const std::uint16_t events =
      XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
  const std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                 XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                 XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                 XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  xcb_xkb_select_events(c, device, events, 0, events, mapParts, mapParts, nullptr);
  // A held key repeats as presses alone, so that a release means the key went up.
  xcb_xkb_per_client_flags(c, device, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                           XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
  loadKeymap();
}

void ServerKeyboard::loadKeymap() {
  if (display_.lost()) return;
  xcb_connection_t* c = display_.connection();
  xkb_context* context = keys_.context();
  xkb_keymap* keymap =
      context ? xkb_x11_keymap_new_from_device(context, c, device_, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (keymap) keys_.replace(keymap, xkb_x11_state_new_from_device(keymap, c, device_));
}

bool ServerKeyboard::handle(const xcb_generic_event_t& event) {
  if (!eventBase_ || (event.response_type & 0x7f) != *eventBase_) return false;
  // All XKB events share one event code; the kind is the byte after it.
  union Any {
    struct {
      std::uint8_t response_type, xkbType;
      std::uint16_t sequence;
      xcb_timestamp_t time;
      std::uint8_t deviceID;
    } any;
    xcb_xkb_new_keyboard_notify_event_t newKeyboard;
    xcb_xkb_map_notify_event_t map;
    xcb_xkb_state_notify_event_t state;
  };
  const auto& e = reinterpret_cast<const Any&>(event);
  if (e.any.deviceID != device_) return true;
  switch (e.any.xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
      if (e.newKeyboard.changed & XCB_XKB_NKN_DETAIL_KEYCODES) loadKeymap();
      break;
    case XCB_XKB_MAP_NOTIFY: loadKeymap(); break;
    case XCB_XKB_STATE_NOTIFY:
      keys_.setState(e.state.baseMods, e.state.latchedMods, e.state.lockedMods,
                     static_cast<std::uint32_t>(e.state.baseGroup), static_cast<std::uint32_t>(e.state.latchedGroup),
                     e.state.lockedGroup);
      break;
  }
  return true;
}

}  // namespace host
