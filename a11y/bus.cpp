#include "a11y/bus.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace a11y {
namespace {

bool isSet(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v;
}

// The root window's AT_SPI_BUS property, which the bus launcher sets; "" when absent.
std::string rootWindowBus() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c, xcb_disconnect);
  if (xcb_connection_has_error(c)) return {};
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return {};
  const char name[] = "AT_SPI_BUS";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr), std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return {};
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(c, xcb_get_property(c, 0, screens.data->root, atom->atom, XCB_ATOM_STRING, 0, 1024),
                             nullptr),
      std::free);
  if (!property || property->format != 8) return {};
  return {static_cast<const char*>(xcb_get_property_value(property.get())),
          static_cast<std::size_t>(xcb_get_property_value_length(property.get()))};
}

}  // namespace

bool findAccessibilityBus(std::string& whyNot) {
  if (isSet("AT_SPI_BUS_ADDRESS") || isSet("DBUS_SESSION_BUS_ADDRESS")) return true;
  // Without a session bus the library would fall back to starting one; the root window
  // is the only other place the bus can be found.
  const std::string address = isSet("DISPLAY") ? rootWindowBus() : std::string();
  if (address.empty()) {
    whyNot = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set) and no AT_SPI_BUS on the root window";
    return false;
  }
  setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
  return true;
}

}  // namespace a11y
