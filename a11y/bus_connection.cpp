#include "a11y/bus_connection.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

namespace a11y::bus {
namespace {

constexpr char BusName[] = "org.freedesktop.DBus";
constexpr char BusPath[] = "/org/freedesktop/DBus";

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

// The socket of the first address in `addresses` that names one on this machine.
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

}  // namespace

std::unique_ptr<Connection> Connection::open(std::string_view addresses, std::string& whyNot) {
  const std::optional<SocketAddress> at = socketOf(addresses);
  if (!at) {
    whyNot = "cannot reach the session bus: no local socket in \"" + printable(addresses) + "\"";
    return nullptr;
  }
  // Not blocking even to connect: a bus whose backlog is full is no bus for now.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&at->at), at->length) != 0) {
    whyNot = std::string("cannot reach the session bus: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  std::unique_ptr<Connection> c(new Connection(fd));
  // The EXTERNAL login, which the bus checks against the socket's peer credentials; its
  // answer is read with the rest. Hello is the first call, as the bus asks.
  c->out_ = std::string(1, '\0') + "AUTH EXTERNAL " + hexUid() + "\r\n";
  c->call({.destination = BusName, .path = BusPath, .interface = BusName, .member = "Hello", .args = {}});
  if (!c->flush()) {
    whyNot = std::string("cannot reach the session bus: ") + std::strerror(errno);
    return nullptr;
  }
  return c;
}

Connection::~Connection() { close(fd_); }

std::uint32_t Connection::call(Call call) {
  if (++serial_ == 0) ++serial_;  // 0 is no serial
  call.serial = serial_;
  const std::string bytes = encode(call);
  if (out_.size() + afterLogin_.size() + bytes.size() > MaxQueued) {
    end("the session bus takes nothing that is sent (" + std::to_string(out_.size() + afterLogin_.size()) +
        " bytes wait)");
    return call.serial;
  }
  if (!loggedIn_) {
    afterLogin_ += bytes;
    return call.serial;
  }
  out_ += bytes;
  flush();  // a failure shows at the next read
  return call.serial;
}

bool Connection::read(const std::function<void(const Message&)>& take) {
  if (!whyEnded_.empty()) return false;
  if (!flush()) return end("the session bus has gone");
  // Before the login is done only its line is read, and no more of it than a line may be.
  const std::size_t turn = loggedIn_ ? ReadTurn : MaxLoginLine + 2 - std::min(in_.size(), MaxLoginLine + 2);
  bool closed = false;
  char chunk[4096];
  for (std::size_t got = 0; got < turn;) {
    const ssize_t n = recv(fd_, chunk, std::min(sizeof chunk, turn - got), MSG_DONTWAIT);
    if (n > 0) {
      in_.append(chunk, static_cast<std::size_t>(n));
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  if (!loggedIn_ && !logIn()) return false;
  // Every whole message that has come; a malformed one ends the connection, as the bus
  // would have ended it for one of ours.
  while (loggedIn_) {
    const std::optional<std::size_t> length = frameLength(std::string_view(in_).substr(inAt_));
    if (!length) break;
    if (*length == 0) return end("the session bus sent a malformed message");
    if (in_.size() - inAt_ < *length) break;
    const std::optional<Message> m = parse(std::string_view(in_).substr(inAt_, *length));
    if (!m) return end("the session bus sent a malformed message");
    inAt_ += *length;
    take(*m);
    if (!whyEnded_.empty()) return false;
  }
  // What was taken goes only when all of it was, or once a turn's worth has piled up in
  // front of a message still coming: never a copy of the rest per message.
  if (inAt_ == in_.size() || inAt_ >= ReadTurn) {
    in_.erase(0, inAt_);
    inAt_ = 0;
  }
  if (closed)
    return end(loggedIn_ ? "the session bus has gone" : "cannot register on the session bus: it closed the connection");
  if (!flush()) return end("the session bus has gone");
  return true;
}

bool Connection::logIn() {
  const std::size_t lineEnd = in_.find("\r\n", inAt_);
  if (lineEnd == std::string::npos) {
    if (in_.size() - inAt_ < MaxLoginLine + 2) return true;
    return end("cannot register on the session bus: its answer to the login has no end in " +
               std::to_string(MaxLoginLine) + " bytes");
  }
  const std::string_view line = std::string_view(in_).substr(inAt_, lineEnd - inAt_);
  if (!line.starts_with("OK "))
    return end("cannot register on the session bus: the login was refused: " + printable(line));
  inAt_ = lineEnd + 2;
  loggedIn_ = true;
  out_ += "BEGIN\r\n" + afterLogin_;
  afterLogin_.clear();
  afterLogin_.shrink_to_fit();
  return true;
}

bool Connection::flush() {
  while (!out_.empty()) {
    const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    out_.erase(0, static_cast<std::size_t>(n));
  }
  return true;
}

bool Connection::end(std::string why) {
  if (whyEnded_.empty()) whyEnded_ = std::move(why);
  return false;
}

}  // namespace a11y::bus
