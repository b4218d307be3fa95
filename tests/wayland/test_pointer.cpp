// A mouse for a compositor's seat that has none (a headless one): a client of the
// virtual-pointer protocol that reads one command a line on standard input and answers
// "ok" once the compositor has taken it, until standard input ends. Its arguments are the
// output's size in surface units (W H), which positions are fractions of.
//
//   move X Y          the pointer to (X, Y) in the output's surface units
//   press [right]     a button down (the left one by default)
//   release [right]   the button up
//   click [right]     both
//   wheel N           N notches, down positive

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

const wl_registry_listener registryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
          auto* g = static_cast<Globals*>(data);
          if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
            g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: test_pointer WIDTH HEIGHT\n";
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::cerr << "test_pointer: no Wayland compositor\n";
    return 1;
  }
  Globals g;
  wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &g);
  wl_display_roundtrip(display);
  if (!g.manager) {
    std::cerr << "test_pointer: the compositor has no virtual pointers\n";
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, nullptr);
  const auto extentW = static_cast<std::uint32_t>(std::stoul(argv[1])),
             extentH = static_cast<std::uint32_t>(std::stoul(argv[2]));
  std::uint32_t time = 0;
  auto button = [&](const std::string& which, bool down) {
    zwlr_virtual_pointer_v1_button(pointer, ++time, which == "right" ? BTN_RIGHT : BTN_LEFT,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
  };
  wl_display_roundtrip(display);
  std::cout << "ok" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command, arg;
    words >> command;
    if (command == "move") {
      std::uint32_t x = 0, y = 0;
      words >> x >> y;
      zwlr_virtual_pointer_v1_motion_absolute(pointer, ++time, x, y, extentW, extentH);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (command == "press" || command == "release" || command == "click") {
      words >> arg;
      if (command != "release") button(arg, true);
      if (command != "press") button(arg, false);
    } else if (command == "wheel") {
      int notches = 0;
      words >> notches;
      zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
      zwlr_virtual_pointer_v1_axis_discrete(pointer, ++time, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                            wl_fixed_from_int(15 * notches), notches);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (!command.empty()) {
      std::cerr << "test_pointer: " << command << ": unknown command\n";
      return 1;
    }
    if (wl_display_roundtrip(display) < 0) return 1;
    std::cout << "ok" << std::endl;
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
