// A window of another program for calpick to go over: mapped where it is told on a bare X
// server, its id printed in hex, kept until the process is ended or the server goes.
//   calpick_parent_window X Y WIDTH HEIGHT

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: calpick_parent_window X Y WIDTH HEIGHT\n";
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::cerr << "calpick_parent_window: cannot open the display\n";
    return 2;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  const auto at = [&](int i) { return static_cast<std::int16_t>(std::atoi(argv[i])); };
  const std::uint32_t white = screen->white_pixel;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, at(1), at(2), static_cast<std::uint16_t>(at(3)),
                    static_cast<std::uint16_t>(at(4)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL, &white);
  const char* title = "Parent";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(std::strlen(title)), title);
  xcb_map_window(c, w);
  // A round trip: the window is there when its id is printed.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  std::printf("0x%x\n", w);
  std::fflush(stdout);
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) std::free(e);
  return 0;
}
