// The status module: whether assistive technology is on, from the session bus's
// accessibility service, spoken to over the bus's socket directly (a11y/bus_connection.h),
// so that a run without it never maps ATK or GLib, nor libdbus and libsystemd. Asked
// once the login is done, and then followed without waiting on anything: the service's
// PropertiesChanged signals, and the service itself coming (it may be on already then,
// with no signal to say so) or going. Everything, the login's answer too, is read when the
// connection's descriptor is readable.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "a11y/bridge.h"
#include "a11y/bus_connection.h"
#include "a11y/bus_message.h"

namespace {

using a11y::bus::Message;
using a11y::bus::Type;

constexpr char Service[] = "org.a11y.Bus";
constexpr char ServicePath[] = "/org/a11y/bus";
constexpr char StatusInterface[] = "org.a11y.Status";
constexpr char PropertiesInterface[] = "org.freedesktop.DBus.Properties";
// The bus itself: the one sender that says who owns a name, and that no client can be.
constexpr char BusName[] = "org.freedesktop.DBus";
constexpr char BusPath[] = "/org/freedesktop/DBus";
// The service's signals only, and only the status's.
constexpr char StatusChanges[] =
    "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',interface='org.freedesktop.DBus.Properties',"
    "member='PropertiesChanged',arg0='org.a11y.Status'";
constexpr char ServiceOwner[] =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.a11y.Bus'";

// The rules above are the bus's filter for what it broadcasts, but any client may send a
// signal to us directly: only the bus is believed about who owns the service, and only
// that owner about the status. The owner is asked for the whole status when it comes, one
// question at a time: owners changing while one is asked make one more question, not one
// each.
class BusStatusWatch final : public a11y::StatusWatch {
 public:
  bool connect(std::string& whyNot) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
      whyNot = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
      return false;
    }
    bus_ = a11y::bus::Connection::open(address, whyNot);
    if (!bus_) return false;
    // The rules before the question, so that no change falls between them; no reply is
    // waited for: the bus takes them in order.
    for (const char* rule : {StatusChanges, ServiceOwner}) busCall("AddMatch", rule);
    ownerAsked_ = busCall("GetNameOwner", Service);
    return true;
  }

  bool on(std::string& why) const override {
    why = bus_->whyEnded().empty() ? why_ : bus_->whyEnded();
    return isEnabled_ || screenReaderEnabled_;
  }

  int descriptor() const override { return bus_->descriptor(); }

  bool read() override {
    return bus_->read([this](const Message& m) { take(m); });
  }

 private:
  std::uint32_t busCall(const char* member, const char* arg) {
    return bus_->call({.destination = BusName, .path = BusPath, .interface = BusName, .member = member, .args = {arg}});
  }

  // The whole status, from the owner by its own name, so that the answer can come from
  // no one else. The service is not started for it: when it is not running, no assistive
  // technology is.
  void ask() {
    if (statusAsked_) {
      askAgain_ = true;
      return;
    }
    askedOwner_ = owner_;
    statusAsked_ = bus_->call({.destination = owner_,
                               .path = ServicePath,
                               .interface = PropertiesInterface,
                               .member = "GetAll",
                               .args = {StatusInterface},
                               .autoStart = false});
  }

  void ownedBy(std::string_view owner) {
    owner_ = owner;
    isEnabled_ = screenReaderEnabled_ = false;
    if (!owner_.empty()) ask();
  }

  void take(const Message& m) {
    const bool fromBus = m.sender == BusName;
    const bool fromOwner = !owner_.empty() && m.sender == owner_;
    a11y::bus::BodyReader body(m);
    if (m.type == Type::Return && ownerAsked_ && m.replySerial == ownerAsked_ && fromBus) {
      ownerAsked_ = 0;
      const std::optional<std::string_view> owner = m.signature == "s" ? body.string() : std::nullopt;
      if (owner) ownedBy(*owner);
    } else if (m.type == Type::Error && ownerAsked_ && m.replySerial == ownerAsked_ && fromBus) {
      ownerAsked_ = 0;
      why_ = "the accessibility service is not running";
    } else if ((m.type == Type::Return || m.type == Type::Error) && statusAsked_ && m.replySerial == statusAsked_) {
      // An answer by the owner asked; or the bus's word that none will come.
      if (!(m.type == Type::Error && fromBus) && m.sender != askedOwner_) return;
      statusAsked_ = 0;
      if (askAgain_ || askedOwner_ != owner_) {
        askAgain_ = false;
        if (!owner_.empty()) ask();
      } else if (m.type == Type::Return) {
        if (m.signature == "a{sv}") takeProperties(body);
        settle();
      } else {
        // An error's first argument, when it has one, is its message.
        const std::optional<std::string_view> text = m.signature.starts_with("s") ? body.string() : std::nullopt;
        why_ = "the accessibility service does not answer: " + a11y::bus::printable(text ? *text : m.errorName);
      }
    } else if (m.type == Type::Signal && fromOwner && m.path == ServicePath && m.interface == PropertiesInterface &&
               m.member == "PropertiesChanged" && m.signature == "sa{sv}as") {
      // (interface, changed properties, invalidated ones)
      if (body.string() != StatusInterface) return;
      takeProperties(body);
      settle();
    } else if (m.type == Type::Signal && fromBus && m.interface == BusName && m.member == "NameOwnerChanged" &&
               m.signature == "sss") {
      // (name, old owner, new owner)
      if (body.string() != Service) return;
      body.string();
      const std::optional<std::string_view> after = body.string();
      if (!after) return;
      ownedBy(*after);
      if (after->empty()) why_ = "the accessibility service has gone";
    }
  }

  // The booleans of an a{sv} of the status's properties; the others are not ours. The
  // message was read whole against its signature, so every value is where it says.
  void takeProperties(a11y::bus::BodyReader& body) {
    const std::optional<std::uint32_t> length = body.arrayLength(8);
    if (!length) return;
    const std::size_t end = body.position() + *length;
    while (body.ok() && body.position() < end) {
      body.align(8);
      const std::optional<std::string_view> name = body.string();
      const std::optional<std::string_view> type = body.signature();
      if (!name || !type) return;
      if (*type != "b") {
        std::string_view rest = *type;
        if (!body.skip(rest) || !rest.empty()) return;
        continue;
      }
      const std::optional<bool> value = body.boolean();
      if (!value) return;
      if (*name == "IsEnabled") isEnabled_ = *value;
      if (*name == "ScreenReaderEnabled") screenReaderEnabled_ = *value;
    }
  }

  void settle() {
    if (isEnabled_) why_ = "the accessibility bus says IsEnabled";
    else if (screenReaderEnabled_) why_ = "the accessibility bus says ScreenReaderEnabled";
    else why_ = "the accessibility bus says no assistive technology is on";
  }

  std::unique_ptr<a11y::bus::Connection> bus_;
  std::uint32_t ownerAsked_ = 0;   // the serial of GetNameOwner while it is unanswered
  std::string owner_;              // the service's unique name; "" when it is not running
  std::uint32_t statusAsked_ = 0;  // the serial of GetAll while it is unanswered
  std::string askedOwner_;         // whom it asked
  bool askAgain_ = false;          // the owner changed while it was asked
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
