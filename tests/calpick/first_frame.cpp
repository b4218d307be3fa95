// Watches for the next window to be mapped and reads its pixels at once and again half a
// second later: a window mapped before its image was ready shows an empty first frame.
// Prints "ready" once it watches, then "same" or "differs". Given a window, prints a
// checksum of what it shows now instead.
//   calpick_first_frame [WINDOW-ID]

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string_view>
#include <thread>

namespace {

// A checksum of the window's pixels.
std::size_t pixels(xcb_connection_t* c, xcb_window_t w) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  if (!g) return 0;
  xcb_get_image_reply_t* img =
      xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u), nullptr);
  std::free(g);
  if (!img) return 0;
  const std::size_t sum =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(xcb_get_image_data(img)),
                                                     static_cast<std::size_t>(xcb_get_image_data_length(img))));
  std::free(img);
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::cerr << "calpick_first_frame: cannot open the display\n";
    return 2;
  }
  if (argc == 2) {
    std::cout << pixels(c, static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0))) << std::endl;
    xcb_disconnect(c);
    return 0;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &events);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  std::cout << "ready" << std::endl;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      const bool map = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
      const xcb_window_t w = map ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
      std::free(e);
      if (!map) continue;
      const std::size_t first = pixels(c, w);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      std::cout << (first == pixels(c, w) ? "same" : "differs") << std::endl;
      xcb_disconnect(c);
      return 0;
    }
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&p, 1, 100);
  }
  std::cout << "no window" << std::endl;
  return 1;
}
