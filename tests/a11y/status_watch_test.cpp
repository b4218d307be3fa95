// The status watch against a fake session bus on a socket of the test's own, in one
// thread: the test plays the bus, the watch reads when told. What a hostile or broken
// bus can do to it: never answer the login or answer it without end, send the status
// from a client that is not the service, flood it with owners, read nothing, and lie
// about lengths.

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "a11y/bridge.h"
#include "a11y/bus_connection.h"
#include "a11y/bus_message.h"

namespace {

using a11y::bus::Message;
using DBusMessagePtr = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

constexpr char Driver[] = "org.freedesktop.DBus";

// libdbus's bytes for a message of `type` from `sender`, its arguments appended by `args`.
std::string marshal(int type, const char* sender, std::uint32_t replyTo,
                    const std::function<void(DBusMessageIter&)>& args = nullptr, const char* errorName = nullptr) {
  DBusMessagePtr m(dbus_message_new(type), dbus_message_unref);
  dbus_message_set_sender(m.get(), sender);
  if (replyTo) dbus_message_set_reply_serial(m.get(), replyTo);
  if (errorName) dbus_message_set_error_name(m.get(), errorName);
  if (args) {
    DBusMessageIter it;
    dbus_message_iter_init_append(m.get(), &it);
    args(it);
  }
  dbus_message_set_serial(m.get(), 1000);
  char* bytes = nullptr;
  int length = 0;
  EXPECT_TRUE(dbus_message_marshal(m.get(), &bytes, &length));
  std::string out(bytes, static_cast<std::size_t>(length));
  dbus_free(bytes);
  return out;
}

std::string signal(const char* sender, const char* path, const char* interface, const char* member,
                   const std::function<void(DBusMessageIter&)>& args) {
  DBusMessagePtr m(dbus_message_new_signal(path, interface, member), dbus_message_unref);
  dbus_message_set_sender(m.get(), sender);
  DBusMessageIter it;
  dbus_message_iter_init_append(m.get(), &it);
  args(it);
  dbus_message_set_serial(m.get(), 1000);
  char* bytes = nullptr;
  int length = 0;
  EXPECT_TRUE(dbus_message_marshal(m.get(), &bytes, &length));
  std::string out(bytes, static_cast<std::size_t>(length));
  dbus_free(bytes);
  return out;
}

void appendStrings(DBusMessageIter& it, std::initializer_list<const char*> strings) {
  for (const char* s : strings) dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &s);
}

// An a{sv} of IsEnabled.
void appendStatus(DBusMessageIter& it, bool isEnabled) {
  DBusMessageIter dict, entry, variant;
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  const char* name = "IsEnabled";
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &variant);
  const dbus_bool_t value = isEnabled;
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dict, &entry);
  dbus_message_iter_close_container(&it, &dict);
}

std::string ownerReply(std::uint32_t to, const char* owner) {
  return marshal(DBUS_MESSAGE_TYPE_METHOD_RETURN, Driver, to, [&](DBusMessageIter& it) { appendStrings(it, {owner}); });
}

std::string statusReply(std::uint32_t to, const char* sender, bool isEnabled) {
  return marshal(DBUS_MESSAGE_TYPE_METHOD_RETURN, sender, to,
                 [&](DBusMessageIter& it) { appendStatus(it, isEnabled); });
}

std::string statusChanged(const char* sender, bool isEnabled) {
  return signal(sender, "/org/a11y/bus", "org.freedesktop.DBus.Properties", "PropertiesChanged",
                [&](DBusMessageIter& it) {
                  appendStrings(it, {"org.a11y.Status"});
                  appendStatus(it, isEnabled);
                  DBusMessageIter none;
                  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "s", &none);
                  dbus_message_iter_close_container(&it, &none);
                });
}

std::string ownerChanged(const char* sender, const char* before, const char* after) {
  return signal(sender, "/org/freedesktop/DBus", Driver, "NameOwnerChanged", [&](DBusMessageIter& it) {
    appendStrings(it, {"org.a11y.Bus", before, after});
  });
}

// The session bus the watch finds in DBUS_SESSION_BUS_ADDRESS, played by the test.
class FakeBus {
 public:
  FakeBus() {
    dir_ = std::filesystem::temp_directory_path() / ("status-watch-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    const std::string path = (dir_ / "bus").string();
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, path.c_str(), sizeof at.sun_path - 1);
    std::filesystem::remove(path);
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    EXPECT_EQ(listen(listener_, 4), 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
  }
  ~FakeBus() {
    if (peer_ >= 0) ::close(peer_);
    ::close(listener_);
    std::filesystem::remove_all(dir_);
  }

  // The watch, made while the bus has not said a word.
  std::unique_ptr<a11y::StatusWatch> watch() {
    std::string whyNot;
    std::unique_ptr<a11y::StatusWatch> w(dp_a11y_status(whyNot));
    EXPECT_TRUE(w) << whyNot;
    peer_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    EXPECT_GE(peer_, 0);
    return w;
  }

  // What the watch has written since the last time.
  std::string received() {
    char chunk[65536];
    for (;;) {
      const ssize_t n = recv(peer_, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      in_.append(chunk, static_cast<std::size_t>(n));
    }
    return std::exchange(in_, {});
  }

  // Writes what the socket takes of `bytes` at once; how much that was.
  std::size_t sendWithoutReading(std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(peer_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    return sent;
  }

  // Writes all of `bytes`, letting the watch read whenever the socket is full.
  void send(std::string_view bytes, a11y::StatusWatch& watch) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
      else ASSERT_TRUE(watch.read()) << "the watch ended while the bus wrote";
    }
  }

  // The login answered, and the calls the watch queued for after it.
  std::vector<Message> logIn(a11y::StatusWatch& watch) {
    const std::string auth = received();
    EXPECT_TRUE(auth.starts_with(std::string(1, '\0') + "AUTH EXTERNAL ")) << auth;
    send("OK 0123456789abcdef0123456789abcdef\r\n", watch);
    EXPECT_TRUE(watch.read());
    std::string after = received();
    EXPECT_TRUE(after.starts_with("BEGIN\r\n"));
    return messages(after.substr(std::min<std::size_t>(after.size(), 7)));
  }

  // The calls the watch has made since the last time.
  std::vector<Message> calls() { return messages(received()); }

  void hangUp() {
    ::close(peer_);
    peer_ = -1;
  }

 private:
  static std::vector<Message> messages(std::string_view bytes) {
    std::vector<Message> out;
    while (const auto length = a11y::bus::frameLength(bytes)) {
      EXPECT_NE(*length, 0u);
      if (*length == 0 || *length > bytes.size()) break;
      const auto m = a11y::bus::parse(bytes.substr(0, *length));
      EXPECT_TRUE(m);
      if (m) out.push_back(*m);
      bytes.remove_prefix(*length);
    }
    EXPECT_TRUE(bytes.empty()) << "a message cut short";
    return out;
  }

  std::filesystem::path dir_;
  int listener_ = -1;
  int peer_ = -1;
  std::string in_;
};

std::string why(const a11y::StatusWatch& watch) {
  std::string w;
  watch.on(w);
  return w;
}

// Lets the watch read until nothing is left to read.
void readAll(a11y::StatusWatch& watch) {
  pollfd p{watch.descriptor(), POLLIN, 0};
  for (int i = 0; i < 1000 && poll(&p, 1, 0) == 1; ++i) ASSERT_TRUE(watch.read());
}

const Message* call(const std::vector<Message>& calls, std::string_view member) {
  for (const Message& m : calls)
    if (m.member == member) return &m;
  return nullptr;
}

int count(const std::vector<Message>& calls, std::string_view member) {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const Message& m) { return m.member == member; }));
}

// Logged in, with the service owned by `owner` and its GetAll waiting for an answer.
struct Watching {
  FakeBus bus;
  std::unique_ptr<a11y::StatusWatch> watch = bus.watch();
  std::uint32_t getAll = 0;

  explicit Watching(const char* owner = ":1.5") {
    const std::vector<Message> first = bus.logIn(*watch);
    const Message* getOwner = call(first, "GetNameOwner");
    EXPECT_TRUE(getOwner);
    if (!getOwner) return;
    bus.send(ownerReply(getOwner->serial, owner), *watch);
    EXPECT_TRUE(watch->read());
    const std::vector<Message> asked = bus.calls();
    EXPECT_EQ(count(asked, "GetAll"), 1);
    if (const Message* m = call(asked, "GetAll")) getAll = m->serial;
  }
};

TEST(StatusWatch, IsMadeWithoutWaitingForTheLoginAndWaitsForItsAnswerAtNoCost) {
  FakeBus bus;
  auto watch = bus.watch();  // the bus has said nothing yet
  EXPECT_TRUE(watch->read());
  EXPECT_EQ(why(*watch), "");
  EXPECT_TRUE(bus.received().starts_with(std::string(1, '\0') + "AUTH EXTERNAL "));
  // Nothing more is sent until the login is answered.
  EXPECT_TRUE(watch->read());
  EXPECT_EQ(bus.received(), "");
}

TEST(StatusWatch, ALoginAnswerThatIsNoOkEndsTheWatchSayingWhat) {
  struct Case {
    std::string answer;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"REJECTED EXTERNAL\r\n", "cannot register on the session bus: the login was refused: REJECTED EXTERNAL"},
      {"\x1b]0;title\x07\x1b[2JERROR\r\n",
       "cannot register on the session bus: the login was refused: \\x1b]0;title\\x07\\x1b[2JERROR"},
      {std::string(20000, 'x'),
       "cannot register on the session bus: its answer to the login has no end in 16384 bytes"},
      {"", "cannot register on the session bus: it closed the connection"},
  };
  for (const Case& c : cases) {
    FakeBus bus;
    auto watch = bus.watch();
    bus.received();
    if (c.answer.empty()) bus.hangUp();
    else bus.send(c.answer, *watch);
    bool reading = true;
    for (int i = 0; i < 10 && reading; ++i) reading = watch->read();
    EXPECT_FALSE(reading) << c.why;
    EXPECT_EQ(why(*watch), c.why);
  }
}

TEST(StatusWatch, OnlyTheServiceOwnerTheBusNamesIsBelieved) {
  Watching w(":1.5");
  ASSERT_NE(w.getAll, 0u);
  FakeBus& bus = w.bus;
  auto& watch = *w.watch;
  // Another client answering the question, saying the status changed, or that it owns
  // the service now: none of it is taken.
  bus.send(statusReply(w.getAll, ":1.9", true), watch);
  bus.send(statusChanged(":1.9", true), watch);
  bus.send(ownerChanged(":1.9", ":1.5", ":1.9"), watch);
  bus.send(statusChanged(":1.9", true), watch);
  EXPECT_TRUE(watch.read());
  std::string w1;
  EXPECT_FALSE(watch.on(w1));
  EXPECT_EQ(w1, "");
  EXPECT_EQ(count(bus.calls(), "GetAll"), 0);
  // The owner's answer and its change are.
  bus.send(statusReply(w.getAll, ":1.5", false), watch);
  EXPECT_TRUE(watch.read());
  EXPECT_FALSE(watch.on(w1));
  EXPECT_EQ(w1, "the accessibility bus says no assistive technology is on");
  bus.send(statusChanged(":1.5", true), watch);
  EXPECT_TRUE(watch.read());
  EXPECT_TRUE(watch.on(w1));
  EXPECT_EQ(w1, "the accessibility bus says IsEnabled");
}

TEST(StatusWatch, TheQuestionGoesToTheOwnerByItsOwnNameAndItAloneAnswers) {
  Watching w(":1.5");
  w.bus.send(statusReply(w.getAll, ":1.5", false), *w.watch);
  w.bus.send(ownerChanged(Driver, ":1.5", ":1.8"), *w.watch);
  EXPECT_TRUE(w.watch->read());
  const std::vector<Message> calls = w.bus.calls();
  ASSERT_EQ(count(calls, "GetAll"), 1);
  const Message& getAll = *call(calls, "GetAll");
  EXPECT_EQ(getAll.destination, ":1.8");
  EXPECT_EQ(getAll.interface, "org.freedesktop.DBus.Properties");
  // The old owner answering the new question is not believed; the new one is.
  w.bus.send(statusReply(getAll.serial, ":1.5", true), *w.watch);
  EXPECT_TRUE(w.watch->read());
  EXPECT_EQ(why(*w.watch), "the accessibility bus says no assistive technology is on");
  w.bus.send(statusReply(getAll.serial, ":1.8", true), *w.watch);
  EXPECT_TRUE(w.watch->read());
  EXPECT_EQ(why(*w.watch), "the accessibility bus says IsEnabled");
}

TEST(StatusWatch, AFloodOfOwnersAsksOneQuestionAtATime) {
  Watching w(":1.5");
  ASSERT_NE(w.getAll, 0u);
  // Twenty thousand owners come and go while the first question is asked.
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += ownerChanged(Driver, "", i % 2 ? ":1.6" : ":1.7");
  w.bus.send(flood, *w.watch);
  readAll(*w.watch);
  EXPECT_EQ(count(w.bus.calls(), "GetAll"), 0) << "a question while the first is asked";
  // Its answer is stale: one more question goes to the last owner.
  w.bus.send(statusReply(w.getAll, ":1.5", true), *w.watch);
  EXPECT_TRUE(w.watch->read());
  std::string why;
  EXPECT_FALSE(w.watch->on(why));
  const std::vector<Message> calls = w.bus.calls();
  ASSERT_EQ(count(calls, "GetAll"), 1);
  EXPECT_EQ(call(calls, "GetAll")->destination, ":1.6");
  w.bus.send(statusReply(call(calls, "GetAll")->serial, ":1.6", true), *w.watch);
  EXPECT_TRUE(w.watch->read());
  EXPECT_TRUE(w.watch->on(why));
}

TEST(StatusWatch, AFloodIsReadATurnAtATimeAndTheLoopGetsItsTurn) {
  Watching w(":1.5");
  // Signals from another client, as many as the socket holds; one read takes a turn's
  // worth, and the rest waits, still readable, for the next.
  std::string flood;
  while (flood.size() < 4 * a11y::bus::Connection::ReadTurn) flood += statusChanged(":1.9", true);
  const std::size_t sent = w.bus.sendWithoutReading(flood);
  if (sent < 2 * a11y::bus::Connection::ReadTurn) GTEST_SKIP() << "the socket holds " << sent << " bytes";
  EXPECT_TRUE(w.watch->read());
  pollfd p{w.watch->descriptor(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 1) << "the whole flood was read in one turn";
  for (int i = 0; i < 100 && poll(&p, 1, 0) == 1; ++i) EXPECT_TRUE(w.watch->read());
  EXPECT_EQ(poll(&p, 1, 0), 0);
  EXPECT_EQ(why(*w.watch), "");
}

TEST(StatusWatch, AStatusWithALyingLengthEndsTheWatch) {
  // The a{sv}'s declared length, patched: 4 while a whole entry follows, or far past the end.
  for (const std::uint32_t length : {std::uint32_t{4}, std::uint32_t{0}, std::uint32_t{0xffffffff}}) {
    Watching w(":1.5");
    std::string reply = statusReply(w.getAll, ":1.5", true);
    const std::optional<Message> m = a11y::bus::parse(reply);
    ASSERT_TRUE(m);
    const std::size_t body = reply.size() - m->body.size();
    for (int i = 0; i < 4; ++i) reply[body + static_cast<std::size_t>(i)] = static_cast<char>(length >> (8 * i));
    w.bus.sendWithoutReading(reply);
    EXPECT_FALSE(w.watch->read()) << length;
    std::string why;
    EXPECT_FALSE(w.watch->on(why)) << length;
    EXPECT_EQ(why, "the session bus sent a malformed message") << length;
  }
}

TEST(StatusWatch, AnErrorTextIsShownCutAndEscaped) {
  Watching w(":1.5");
  const std::string text = "\x1b[2J\r\nfake line " + std::string(900000, 'y');
  w.bus.send(
      marshal(
          DBUS_MESSAGE_TYPE_ERROR, ":1.5", w.getAll, [&](DBusMessageIter& it) { appendStrings(it, {text.c_str()}); },
          "org.freedesktop.DBus.Error.AccessDenied"),
      *w.watch);
  readAll(*w.watch);
  const std::string said = why(*w.watch);
  EXPECT_TRUE(said.starts_with("the accessibility service does not answer: \\x1b[2J\\x0d\\x0afake line yyy")) << said;
  EXPECT_TRUE(said.ends_with("y...")) << said;
  EXPECT_LT(said.size(), 300u);
}

TEST(StatusWatch, TheServiceNotRunningOrGoneIsSaid) {
  FakeBus bus;
  auto watch = bus.watch();
  const std::vector<Message> first = bus.logIn(*watch);
  const Message* getOwner = call(first, "GetNameOwner");
  ASSERT_TRUE(getOwner);
  // From another client, the error is not believed; from the bus, it is.
  bus.send(
      marshal(DBUS_MESSAGE_TYPE_ERROR, ":1.9", getOwner->serial, nullptr, "org.freedesktop.DBus.Error.NameHasNoOwner"),
      *watch);
  EXPECT_TRUE(watch->read());
  EXPECT_EQ(why(*watch), "");
  bus.send(
      marshal(DBUS_MESSAGE_TYPE_ERROR, Driver, getOwner->serial, nullptr, "org.freedesktop.DBus.Error.NameHasNoOwner"),
      *watch);
  EXPECT_TRUE(watch->read());
  EXPECT_EQ(why(*watch), "the accessibility service is not running");
  bus.send(ownerChanged(Driver, "", ":1.4"), *watch);
  bus.send(ownerChanged(Driver, ":1.4", ""), *watch);
  EXPECT_TRUE(watch->read());
  EXPECT_EQ(why(*watch), "the accessibility service has gone");
  bus.hangUp();
  EXPECT_FALSE(watch->read());
  EXPECT_EQ(why(*watch), "the session bus has gone");
}

// A bus that takes nothing: the calls queued stop at the bound, and the connection ends.
TEST(BusConnection, ABusThatReadsNothingEndsTheConnectionAtTheQueuesBound) {
  FakeBus bus;
  std::string whyNot;
  auto connection = a11y::bus::Connection::open(getenv("DBUS_SESSION_BUS_ADDRESS"), whyNot);
  ASSERT_TRUE(connection) << whyNot;
  const std::string arg(1000, 'a');
  int calls = 0;
  for (; calls < 100000 && connection->whyEnded().empty(); ++calls)
    connection->call(
        {.destination = "org.example", .path = "/", .interface = "org.example", .member = "M", .args = {arg}});
  EXPECT_LT(calls, 100000);
  EXPECT_EQ(connection->whyEnded().rfind("the session bus takes nothing that is sent (", 0), 0u)
      << connection->whyEnded();
  EXPECT_FALSE(connection->read([](const Message&) {}));
}

}  // namespace
