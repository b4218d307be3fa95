#include "a11y/bus.h"

#include <dbus/dbus.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "a11y/bus_message.h"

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

// Each call to the session bus is given this long: the window waits meanwhile.
constexpr int CallTimeoutMs = 1000;

// The accessibility bus's address as the session bus's org.a11y.Bus gives it; "" with
// the reason in `whyNot`.
std::string sessionBusAddress(std::string& whyNot) {
  DBusError error;
  dbus_error_init(&error);
  auto failed = [&](const std::string& what) {
    // The error's text may be a peer's.
    whyNot = what + (dbus_error_is_set(&error) ? ": " + bus::printable(error.message) : std::string());
    dbus_error_free(&error);
    return std::string();
  };
  // A private connection, closed here: the bridge's own is the library's business.
  std::unique_ptr<DBusConnection, void (*)(DBusConnection*)> bus(
      dbus_connection_open_private(std::getenv("DBUS_SESSION_BUS_ADDRESS"), &error), [](DBusConnection* c) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
      });
  if (!bus) return failed("cannot reach the session bus");
  dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
  using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;
  auto ask = [&](const char* destination, const char* path, const char* interface, const char* method) {
    const Message call(dbus_message_new_method_call(destination, path, interface, method), dbus_message_unref);
    return Message(
        call ? dbus_connection_send_with_reply_and_block(bus.get(), call.get(), CallTimeoutMs, &error) : nullptr,
        dbus_message_unref);
  };
  // Hello by hand rather than dbus_bus_register, which waits 25 seconds for an answer.
  if (!ask(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"))
    return failed("the session bus did not let us in");
  const Message reply = ask("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
  const char* address = nullptr;
  if (!reply || !dbus_message_get_args(reply.get(), &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID))
    return failed("the session bus's org.a11y.Bus gave no accessibility bus");
  if (!*address) return failed("the session bus's org.a11y.Bus gave an empty address");
  return address;
}

}  // namespace

bool findAccessibilityBus(bool rootWindow, std::string& whyNot) {
  if (isSet("AT_SPI_BUS_ADDRESS")) return true;
  if (!rootWindow) {
    if (!isSet("DBUS_SESSION_BUS_ADDRESS")) {
      whyNot = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set), and a Wayland screen has no root window";
      return false;
    }
    const std::string address = sessionBusAddress(whyNot);
    if (address.empty()) return false;
    setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
    return true;
  }
  if (isSet("DBUS_SESSION_BUS_ADDRESS")) return true;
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
