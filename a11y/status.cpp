// The status module: whether assistive technology is on, from the session bus's
// accessibility service, with D-Bus alone, so that a run without it never maps ATK or
// GLib. Asked once when made, and then followed without waiting on anything: the
// service's PropertiesChanged signals, and the service itself coming (it may be on
// already then, with no signal to say so) or going. Replies and signals are read when the
// connection's descriptor is readable.

#include <dbus/dbus.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "a11y/bridge.h"

namespace {

constexpr char Service[] = "org.a11y.Bus";
constexpr char ServicePath[] = "/org/a11y/bus";
constexpr char StatusInterface[] = "org.a11y.Status";
constexpr char PropertiesInterface[] = "org.freedesktop.DBus.Properties";
// The service's signals only, and only the status's.
constexpr char StatusChanges[] =
    "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',interface='org.freedesktop.DBus.Properties',"
    "member='PropertiesChanged',arg0='org.a11y.Status'";
constexpr char ServiceOwner[] =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.a11y.Bus'";

struct Error {
  DBusError e;
  Error() { dbus_error_init(&e); }
  ~Error() { dbus_error_free(&e); }
  std::string text() const { return e.message ? e.message : "unknown error"; }
};

using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

class BusStatusWatch final : public a11y::StatusWatch {
 public:
  ~BusStatusWatch() override {
    if (!c_) return;
    dbus_connection_close(c_);
    dbus_connection_unref(c_);
  }

  bool connect(std::string& whyNot) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
      whyNot = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
      return false;
    }
    Error err;
    // A private connection to the address given: the shared one would start a bus when
    // the address were missing.
    c_ = dbus_connection_open_private(address, &err.e);
    if (!c_) {
      whyNot = "cannot reach the session bus: " + err.text();
      return false;
    }
    if (!dbus_bus_register(c_, &err.e)) {
      whyNot = "cannot register on the session bus: " + err.text();
      return false;
    }
    // The rules before the question, so that no change falls between them; no reply is
    // waited for.
    dbus_bus_add_match(c_, StatusChanges, nullptr);
    dbus_bus_add_match(c_, ServiceOwner, nullptr);
    ask();
    return true;
  }

  bool on(std::string& why) const override {
    why = why_;
    return isEnabled_ || screenReaderEnabled_;
  }

  int descriptor() const override {
    int fd = -1;
    return dbus_connection_get_unix_fd(c_, &fd) ? fd : -1;
  }

  bool read() override {
    bool connected = dbus_connection_read_write(c_, 0);
    // Everything queued is taken, the end of the connection too: what stays queued would
    // keep the connection from being freed.
    while (DBusMessage* m = dbus_connection_pop_message(c_)) {
      Message owned(m, dbus_message_unref);
      if (dbus_message_is_signal(m, DBUS_INTERFACE_LOCAL, "Disconnected")) connected = false;
      else take(m);
    }
    return connected && dbus_connection_get_is_connected(c_);
  }

 private:
  // The whole status, answered later; the service is not started for the question: when
  // it is not running, no assistive technology is.
  void ask() {
    Message call(dbus_message_new_method_call(Service, ServicePath, PropertiesInterface, "GetAll"), dbus_message_unref);
    const char* interface = StatusInterface;
    dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID);
    dbus_message_set_auto_start(call.get(), FALSE);
    dbus_connection_send(c_, call.get(), &asked_);
    dbus_connection_flush(c_);
  }

  void take(DBusMessage* m) {
    const int type = dbus_message_get_type(m);
    const bool answer = dbus_message_get_reply_serial(m) == asked_ && asked_ != 0;
    if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN && answer) {
      DBusMessageIter it;
      if (dbus_message_iter_init(m, &it)) takeProperties(it);
      settle();
    } else if (type == DBUS_MESSAGE_TYPE_ERROR && answer) {
      Error err;
      dbus_set_error_from_message(&err.e, m);
      why_ = "the accessibility service does not answer: " + err.text();
    } else if (dbus_message_is_signal(m, PropertiesInterface, "PropertiesChanged")) {
      DBusMessageIter it;
      // (interface, changed properties, invalidated ones); the rule has checked the first.
      if (dbus_message_iter_init(m, &it) && dbus_message_iter_next(&it)) takeProperties(it);
      settle();
    } else if (dbus_message_is_signal(m, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
      const char *name = nullptr, *before = nullptr, *after = nullptr;
      if (!dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before, DBUS_TYPE_STRING,
                                 &after, DBUS_TYPE_INVALID))
        return;
      isEnabled_ = screenReaderEnabled_ = false;
      if (*after) {
        ask();
      } else {
        why_ = "the accessibility service has gone";
      }
    }
  }

  // The booleans of an a{sv} of the status's properties; the others are not ours.
  void takeProperties(DBusMessageIter& it) {
    if (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY) return;
    DBusMessageIter entries;
    dbus_message_iter_recurse(&it, &entries);
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
      DBusMessageIter entry, variant;
      dbus_message_iter_recurse(&entries, &entry);
      if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
      const char* name = nullptr;
      dbus_message_iter_get_basic(&entry, &name);
      dbus_message_iter_next(&entry);
      if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) continue;
      dbus_message_iter_recurse(&entry, &variant);
      if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN) continue;
      dbus_bool_t value = FALSE;
      dbus_message_iter_get_basic(&variant, &value);
      if (std::strcmp(name, "IsEnabled") == 0) isEnabled_ = value;
      if (std::strcmp(name, "ScreenReaderEnabled") == 0) screenReaderEnabled_ = value;
    }
  }

  void settle() {
    if (isEnabled_) why_ = "the accessibility bus says IsEnabled";
    else if (screenReaderEnabled_) why_ = "the accessibility bus says ScreenReaderEnabled";
    else why_ = "the accessibility bus says no assistive technology is on";
  }

  DBusConnection* c_ = nullptr;
  dbus_uint32_t asked_ = 0;  // the serial of the question whose answer is awaited
  bool isEnabled_ = false;
  bool screenReaderEnabled_ = false;
  std::string why_;  // "" until the first answer
};

}  // namespace

extern "C" a11y::StatusWatch* dp_a11y_status(std::string& whyNot) {
  auto watch = std::make_unique<BusStatusWatch>();
  if (!watch->connect(whyNot)) return nullptr;
  return watch.release();
}
