// The probe module: asks the session bus's accessibility service whether assistive
// technology is on, with D-Bus alone, so that a run without it never maps ATK or GLib.

#include <dbus/dbus.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "a11y/bridge.h"

namespace {

struct Connection {
  DBusConnection* c;
  ~Connection() {
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};

struct Error {
  DBusError e;
  Error() { dbus_error_init(&e); }
  ~Error() { dbus_error_free(&e); }
  std::string text() const { return e.message ? e.message : "unknown error"; }
};

// One boolean property of the accessibility service; nullopt-like false with the reason
// when the service does not answer. The service is not started for the question: when it
// is not running, no assistive technology is.
bool statusProperty(DBusConnection* c, const char* property, std::string& why) {
  std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)> call(
      dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get"),
      dbus_message_unref);
  const char* interface = "org.a11y.Status";
  dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
  dbus_message_set_auto_start(call.get(), FALSE);
  Error err;
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, call.get(), 1000, &err.e);
  if (!reply) {
    why = "the accessibility service does not answer: " + err.text();
    return false;
  }
  std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)> owned(reply, dbus_message_unref);
  DBusMessageIter it, variant;
  if (!dbus_message_iter_init(reply, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_VARIANT) return false;
  dbus_message_iter_recurse(&it, &variant);
  if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN) return false;
  dbus_bool_t on = FALSE;
  dbus_message_iter_get_basic(&variant, &on);
  return on;
}

}  // namespace

extern "C" bool dp_a11y_probe(std::string& why) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) {
    why = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    return false;
  }
  Error err;
  // A private connection to the address given: the shared one would start a bus when the
  // address were missing, and this one is closed again at once.
  DBusConnection* c = dbus_connection_open_private(address, &err.e);
  if (!c) {
    why = "cannot reach the session bus: " + err.text();
    return false;
  }
  Connection connection{c};
  if (!dbus_bus_register(c, &err.e)) {
    why = "cannot register on the session bus: " + err.text();
    return false;
  }
  for (const char* property : {"IsEnabled", "ScreenReaderEnabled"})
    if (statusProperty(c, property, why)) {
      why = std::string("the accessibility bus says ") + property;
      return true;
    }
  if (why.empty()) why = "the accessibility bus says no assistive technology is on";
  return false;
}
