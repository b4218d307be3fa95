// Asks a window to close as a window manager's close button does: sends it
// WM_DELETE_WINDOW. For the window tests, whose bare X server has no window manager.
//   calpick_close_window WINDOW-ID

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: calpick_close_window WINDOW-ID\n";
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::cerr << "calpick_close_window: cannot open the display\n";
    return 2;
  }
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  e.type = atom(c, "WM_PROTOCOLS");
  e.format = 32;
  e.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
  e.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, e.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  // A round trip: the event has reached the server when the reply comes.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  const bool ok = !xcb_connection_has_error(c);
  xcb_disconnect(c);
  return ok ? 0 : 1;
}
