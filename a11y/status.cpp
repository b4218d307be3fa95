// The status module: whether assistive technology is on, from the session bus's
// accessibility service, spoken to over the bus's socket directly (a11y/bus_message.h),
// so that a run without it never maps ATK or GLib, nor libdbus and libsystemd. Asked
// once when made, and then followed without waiting on anything: the service's
// PropertiesChanged signals, and the service itself coming (it may be on already then,
// with no signal to say so) or going. Replies and signals are read when the connection's
// descriptor is readable.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "a11y/bridge.h"
#include "a11y/bus_message.h"

namespace {

constexpr char Service[] = "org.a11y.Bus";
constexpr char ServicePath[] = "/org/a11y/bus";
constexpr char StatusInterface[] = "org.a11y.Status";
constexpr char PropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char BusName[] = "org.freedesktop.DBus";
constexpr char BusPath[] = "/org/freedesktop/DBus";
// The service's signals only, and only the status's.
constexpr char StatusChanges[] =
    "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',interface='org.freedesktop.DBus.Properties',"
    "member='PropertiesChanged',arg0='org.a11y.Status'";
constexpr char ServiceOwner[] =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.a11y.Bus'";
// How long the bus may take to let us in; a bus that does not answer is no bus.
constexpr int HandshakeMillis = 2000;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `text` with its %XX escapes undone, as bus addresses write bytes that are not plain.
std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

struct SocketAddress {
  sockaddr_un at{};
  socklen_t length = 0;
};

// The socket of the first address in `addresses` ("unix:path=..." or "unix:abstract=...",
// several split by ';') that names one on this machine.
std::optional<SocketAddress> socketOf(std::string_view addresses) {
  while (!addresses.empty()) {
    const std::string_view address = addresses.substr(0, addresses.find(';'));
    addresses.remove_prefix(std::min(addresses.size(), address.size() + 1));
    if (!address.starts_with("unix:")) continue;
    for (std::string_view keys = address.substr(5); !keys.empty();) {
      const std::string_view pair = keys.substr(0, keys.find(','));
      keys.remove_prefix(std::min(keys.size(), pair.size() + 1));
      const bool abstract = pair.starts_with("abstract=");
      if (!abstract && !pair.starts_with("path=")) continue;
      const std::string path = unescaped(pair.substr(pair.find('=') + 1));
      // An abstract name follows a NUL, and its length is all of it: no NUL ends it.
      const std::size_t start = abstract ? 1 : 0;
      SocketAddress s;
      if (path.empty() || start + path.size() >= sizeof s.at.sun_path) break;
      s.at.sun_family = AF_UNIX;
      std::memcpy(s.at.sun_path + start, path.data(), path.size());
      s.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size() + (abstract ? 0 : 1));
      return s;
    }
  }
  return std::nullopt;
}

// The user's id in the form the bus's EXTERNAL login takes: its decimal digits, in hex.
std::string hexUid() {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  for (char c : std::to_string(getuid())) {
    out.push_back(Hex[static_cast<unsigned char>(c) >> 4]);
    out.push_back(Hex[static_cast<unsigned char>(c) & 15]);
  }
  return out;
}

class BusStatusWatch final : public a11y::StatusWatch {
 public:
  ~BusStatusWatch() override {
    if (fd_ >= 0) close(fd_);
  }

  bool connect(std::string& whyNot) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
      whyNot = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
      return false;
    }
    const std::optional<SocketAddress> at = socketOf(address);
    if (!at) {
      whyNot = std::string("cannot reach the session bus: no local socket in \"") + address + "\"";
      return false;
    }
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&at->at), at->length) != 0) {
      whyNot = std::string("cannot reach the session bus: ") + std::strerror(errno);
      return false;
    }
    if (!logIn(whyNot)) {
      whyNot = "cannot register on the session bus: " + whyNot;
      return false;
    }
    // Hello first, as the bus asks, then the rules before the question, so that no change
    // falls between them; no reply is waited for: the bus takes them in order.
    send({.serial = next(),
          .destination = BusName,
          .path = BusPath,
          .interface = BusName,
          .member = "Hello",
          .args = {}});
    for (const char* rule : {StatusChanges, ServiceOwner})
      send({.serial = next(),
            .destination = BusName,
            .path = BusPath,
            .interface = BusName,
            .member = "AddMatch",
            .args = {rule}});
    ask();
    return true;
  }

  bool on(std::string& why) const override {
    why = why_;
    return isEnabled_ || screenReaderEnabled_;
  }

  int descriptor() const override { return fd_; }

  bool read() override {
    bool connected = flush();
    char chunk[4096];
    for (;;) {
      const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        in_.append(chunk, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) connected = false;
      if (n == 0 || errno != EINTR) break;
    }
    // Every whole message that has come; a malformed one ends the watch, as the bus would
    // have ended the connection for it.
    while (const std::optional<std::size_t> length = a11y::bus::frameLength(in_)) {
      if (*length == 0) return false;
      if (in_.size() < *length) break;
      const std::optional<a11y::bus::Message> m = a11y::bus::parse(std::string_view(in_).substr(0, *length));
      if (!m) return false;
      take(*m);
      in_.erase(0, *length);
    }
    return connected && flush();
  }

 private:
  std::uint32_t next() { return ++serial_; }

  // The EXTERNAL login, which the bus checks against the socket's peer credentials.
  bool logIn(std::string& whyNot) {
    out_ = std::string(1, '\0') + "AUTH EXTERNAL " + hexUid() + "\r\n";
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(HandshakeMillis);
    while (line.find("\r\n") == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{fd_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        whyNot = "no answer to the login";
        return false;
      }
      if (!flush()) {
        whyNot = std::strerror(errno);
        return false;
      }
      char chunk[256];
      const ssize_t n = (p.revents & POLLIN) ? recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT) : -1;
      if (n == 0 || (n < 0 && (p.revents & (POLLERR | POLLHUP)))) {
        whyNot = "the bus closed the connection";
        return false;
      }
      if (n > 0) line.append(chunk, static_cast<std::size_t>(n));
    }
    if (!line.starts_with("OK ")) {
      whyNot = "the login was refused: " + line.substr(0, line.find("\r\n"));
      return false;
    }
    // Nothing follows OK before BEGIN, so what was read is the line alone.
    out_ += "BEGIN\r\n";
    return flush();
  }

  void send(const a11y::bus::Call& call) {
    out_ += a11y::bus::encode(call);
    flush();
  }

  // Writes what waits to be written, as far as the socket takes it; false if it is gone.
  bool flush() {
    while (!out_.empty()) {
      const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
      out_.erase(0, static_cast<std::size_t>(n));
    }
    return true;
  }

  // The whole status, answered later; the service is not started for the question: when
  // it is not running, no assistive technology is.
  void ask() {
    asked_ = next();
    send({.serial = asked_,
          .destination = Service,
          .path = ServicePath,
          .interface = PropertiesInterface,
          .member = "GetAll",
          .args = {StatusInterface},
          .autoStart = false});
  }

  void take(const a11y::bus::Message& m) {
    using a11y::bus::Type;
    const bool answer = m.replySerial == asked_ && asked_ != 0;
    if (m.type == Type::Return && answer && m.signature == "a{sv}") {
      a11y::bus::BodyReader body(m);
      takeProperties(body);
      settle();
    } else if (m.type == Type::Error && answer) {
      // An error's first argument, when it has one, is its message.
      a11y::bus::BodyReader body(m);
      const std::optional<std::string_view> text = m.signature.starts_with("s") ? body.string() : std::nullopt;
      why_ = "the accessibility service does not answer: " + std::string(text ? *text : m.errorName);
    } else if (m.type == Type::Signal && m.interface == PropertiesInterface && m.member == "PropertiesChanged" &&
               m.signature.starts_with("sa{sv}")) {
      // (interface, changed properties, invalidated ones); the rule has checked the first.
      a11y::bus::BodyReader body(m);
      if (body.string()) takeProperties(body);
      settle();
    } else if (m.type == Type::Signal && m.interface == BusName && m.member == "NameOwnerChanged" &&
               m.signature == "sss") {
      a11y::bus::BodyReader body(m);
      // (name, old owner, new owner); the rule has checked the name.
      body.string();
      body.string();
      const std::optional<std::string_view> after = body.string();
      if (!after) return;
      isEnabled_ = screenReaderEnabled_ = false;
      if (!after->empty()) {
        ask();
      } else {
        why_ = "the accessibility service has gone";
      }
    }
  }

  // The booleans of an a{sv} of the status's properties; the others are not ours.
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

  int fd_ = -1;
  std::string in_, out_;  // read and not yet taken; to write
  std::uint32_t serial_ = 0;
  std::uint32_t asked_ = 0;  // the serial of the question whose answer is awaited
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
