// The status watch's own D-Bus wire format against libdbus's: what it writes, libdbus
// reads as meant; what libdbus writes, it reads; no damaged or cut message makes it
// read out of bounds, values ending at the very end are read and one byte more is not,
// lying lengths and impossible signatures are refused; and a peer's text is shown safely.

#include "a11y/bus_message.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace a11y::bus {
namespace {

using namespace std::string_literals;

using DBusMessagePtr = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

// libdbus's bytes for `m`, with the serial it is to carry.
std::string marshal(DBusMessage* m, std::uint32_t serial) {
  dbus_message_set_serial(m, serial);
  char* bytes = nullptr;
  int length = 0;
  EXPECT_TRUE(dbus_message_marshal(m, &bytes, &length));
  std::string out(bytes, static_cast<std::size_t>(length));
  dbus_free(bytes);
  return out;
}

void appendBoolProperty(DBusMessageIter& dict, const char* name, dbus_bool_t value) {
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &variant);
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dict, &entry);
}

// A property of another type, which the reader must pass over: a struct of an array of
// structs, whose elements start at 8 bytes, and a string read right after the array. Names
// of 5 and 9 letters put the array's length at both places mod 8.
void appendOtherProperty(DBusMessageIter& dict, const char* name) {
  DBusMessageIter entry, variant, outer, array, pair;
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "(a(st)s)", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &outer);
  dbus_message_iter_open_container(&outer, DBUS_TYPE_ARRAY, "(st)", &array);
  for (dbus_uint64_t n : {1u, 2u}) {
    const char* text = "padding to make alignment matter";
    dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &pair);
    dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &text);
    dbus_message_iter_append_basic(&pair, DBUS_TYPE_UINT64, &n);
    dbus_message_iter_close_container(&array, &pair);
  }
  dbus_message_iter_close_container(&outer, &array);
  const char* after = "after the array";
  dbus_message_iter_append_basic(&outer, DBUS_TYPE_STRING, &after);
  dbus_message_iter_close_container(&variant, &outer);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dict, &entry);
}

// The status as the service answers GetAll: IsEnabled, two properties of another type,
// then ScreenReaderEnabled.
std::string statusReply(std::uint32_t replyTo) {
  DBusMessagePtr call(
      dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll"),
      dbus_message_unref);
  dbus_message_set_serial(call.get(), replyTo);
  DBusMessagePtr reply(dbus_message_new_method_return(call.get()), dbus_message_unref);
  DBusMessageIter it, dict;
  dbus_message_iter_init_append(reply.get(), &it);
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
  appendBoolProperty(dict, "IsEnabled", TRUE);
  appendOtherProperty(dict, "Other");
  appendOtherProperty(dict, "OtherName");
  appendBoolProperty(dict, "ScreenReaderEnabled", FALSE);
  dbus_message_iter_close_container(&it, &dict);
  dbus_message_set_sender(reply.get(), ":1.7");
  return marshal(reply.get(), 9);
}

TEST(BusMessage, ACallItWritesIsReadByLibdbusAsMeant) {
  const std::string bytes = encode({.serial = 4,
                                    .destination = "org.a11y.Bus",
                                    .path = "/org/a11y/bus",
                                    .interface = "org.freedesktop.DBus.Properties",
                                    .member = "GetAll",
                                    .args = {"org.a11y.Status", ""},
                                    .autoStart = false});
  DBusError error;
  dbus_error_init(&error);
  DBusMessagePtr m(dbus_message_demarshal(bytes.data(), static_cast<int>(bytes.size()), &error), dbus_message_unref);
  ASSERT_TRUE(m) << (error.message ? error.message : "");
  EXPECT_EQ(dbus_message_get_type(m.get()), DBUS_MESSAGE_TYPE_METHOD_CALL);
  EXPECT_EQ(dbus_message_get_serial(m.get()), 4u);
  EXPECT_STREQ(dbus_message_get_destination(m.get()), "org.a11y.Bus");
  EXPECT_STREQ(dbus_message_get_path(m.get()), "/org/a11y/bus");
  EXPECT_STREQ(dbus_message_get_interface(m.get()), "org.freedesktop.DBus.Properties");
  EXPECT_STREQ(dbus_message_get_member(m.get()), "GetAll");
  EXPECT_FALSE(dbus_message_get_auto_start(m.get()));
  const char *first = nullptr, *second = nullptr;
  ASSERT_TRUE(
      dbus_message_get_args(m.get(), nullptr, DBUS_TYPE_STRING, &first, DBUS_TYPE_STRING, &second, DBUS_TYPE_INVALID));
  EXPECT_STREQ(first, "org.a11y.Status");
  EXPECT_STREQ(second, "");
  EXPECT_EQ(frameLength(bytes), bytes.size());
}

TEST(BusMessage, AReplyByLibdbusIsReadWithItsBooleansPastAnotherType) {
  const std::string bytes = statusReply(4);
  ASSERT_EQ(frameLength(bytes), bytes.size());
  const std::optional<Message> m = parse(bytes);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, Type::Return);
  EXPECT_EQ(m->serial, 9u);
  EXPECT_EQ(m->replySerial, 4u);
  EXPECT_EQ(m->sender, ":1.7");
  EXPECT_EQ(m->signature, "a{sv}");

  BodyReader body(*m);
  const std::optional<std::uint32_t> length = body.arrayLength(8);
  ASSERT_TRUE(length);
  const std::size_t end = body.position() + *length;
  std::string seen;
  while (body.ok() && body.position() < end) {
    body.align(8);
    const auto name = body.string();
    const auto type = body.signature();
    ASSERT_TRUE(name && type);
    if (*type == "b") {
      const auto value = body.boolean();
      ASSERT_TRUE(value);
      seen += std::string(*name) + "=" + (*value ? "true" : "false") + " ";
    } else {
      std::string_view rest = *type;
      ASSERT_TRUE(body.skip(rest));
      EXPECT_TRUE(rest.empty());
      seen += std::string(*name) + " ";
    }
  }
  EXPECT_TRUE(body.ok());
  EXPECT_TRUE(body.atEnd());
  EXPECT_EQ(seen, "IsEnabled=true Other OtherName ScreenReaderEnabled=false ");
}

TEST(BusMessage, SignalsAndErrorsByLibdbusAreReadWithTheirArguments) {
  DBusMessagePtr owner(dbus_message_new_signal("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged"),
                       dbus_message_unref);
  const char *name = "org.a11y.Bus", *before = "", *after = ":1.12";
  dbus_message_append_args(owner.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before, DBUS_TYPE_STRING, &after,
                           DBUS_TYPE_INVALID);
  const std::optional<Message> signal = parse(marshal(owner.get(), 3));
  ASSERT_TRUE(signal);
  EXPECT_EQ(signal->type, Type::Signal);
  EXPECT_EQ(signal->interface, "org.freedesktop.DBus");
  EXPECT_EQ(signal->member, "NameOwnerChanged");
  EXPECT_EQ(signal->path, "/org/freedesktop/DBus");
  BodyReader args(*signal);
  EXPECT_EQ(args.string(), "org.a11y.Bus");
  EXPECT_EQ(args.string(), "");
  EXPECT_EQ(args.string(), ":1.12");
  EXPECT_TRUE(args.atEnd());

  DBusMessagePtr call(
      dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll"),
      dbus_message_unref);
  dbus_message_set_serial(call.get(), 6);
  DBusMessagePtr error(dbus_message_new_error(call.get(), "org.freedesktop.DBus.Error.NameHasNoOwner", "No owner"),
                       dbus_message_unref);
  const std::optional<Message> e = parse(marshal(error.get(), 8));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, Type::Error);
  EXPECT_EQ(e->replySerial, 6u);
  EXPECT_EQ(e->errorName, "org.freedesktop.DBus.Error.NameHasNoOwner");
  BodyReader text(*e);
  EXPECT_EQ(text.string(), "No owner");
}

// Every cut short of the whole waits for more; every byte changed, in turn, gives a
// message or none, and reading its body stays inside it (the sanitizers' build checks
// that).
TEST(BusMessage, CutOrDamagedMessagesAreNeverReadPastTheirEnd) {
  const std::string whole = statusReply(4);
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const std::optional<std::size_t> length = frameLength(std::string_view(whole).substr(0, n));
    EXPECT_TRUE(!length || *length > n) << n;
  }
  for (std::size_t at = 0; at < whole.size(); ++at)
    for (unsigned char value : {0x00, 0x01, 0x7f, 0xff}) {
      std::string damaged = whole;
      damaged[at] = static_cast<char>(value);
      const std::optional<std::size_t> length = frameLength(damaged);
      if (!length || *length == 0 || *length > damaged.size()) continue;
      const std::optional<Message> m = parse(std::string_view(damaged).substr(0, *length));
      if (!m) continue;
      // What parses was read whole against its signature already.
      BodyReader body(*m);
      std::string_view type = m->signature;
      while (!type.empty()) ASSERT_TRUE(body.skip(type)) << at;
      EXPECT_TRUE(body.atEnd()) << at;
    }
  EXPECT_EQ(frameLength(std::string(16, 'x')), 0u) << "not a message";
  std::string huge = whole;
  huge[4] = huge[5] = huge[6] = huge[7] = '\x7f';
  EXPECT_EQ(frameLength(huge), 0u) << "over the limit";
}

// Little-endian bytes for the readers' tables: u32s and raw text.
std::string le32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

// A string or a signature whose last byte is the end of what is read, and the same with a
// length one more: its NUL would be the byte after the end. The bytes are read through a
// view of a longer buffer whose next byte is a NUL, so a read past the end would pass.
TEST(BodyReaderEnds, AValueEndingAtTheEndIsReadAndOneByteMoreIsNot) {
  struct Case {
    const char* name;
    std::string bytes;
    bool string;  // else a signature
    std::optional<std::string_view> read;
  };
  const std::vector<Case> cases = {
      {"string", le32(3) + "abc\0"s, true, "abc"},
      {"empty string", le32(0) + std::string(1, '\0'), true, ""},
      {"string one past", le32(4) + "abcd", true, std::nullopt},
      {"string far past", le32(0xffffffff) + "abc\0"s, true, std::nullopt},
      {"string with a NUL inside", le32(3) + "a\0c\0"s, true, std::nullopt},
      {"signature", "\x02sv\0"s, false, "sv"},
      {"empty signature", std::string(2, '\0'), false, ""},
      {"signature one past", "\x03svs", false, std::nullopt},
      {"signature far past", "\xffsv\0"s, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string buffer = c.bytes + std::string(8, '\0');
    BodyReader reader(std::string_view(buffer).substr(0, c.bytes.size()), false);
    const std::optional<std::string_view> read = c.string ? reader.string() : reader.signature();
    EXPECT_EQ(read, c.read) << c.name;
    EXPECT_EQ(reader.ok(), c.read.has_value()) << c.name;
    if (read) {
      EXPECT_TRUE(reader.atEnd()) << c.name;
    }
  }
}

// The same at a whole message's end: the body's last string, its NUL made a letter and
// its length one more, would end on the byte after the message.
TEST(BodyReaderEnds, AMessageWhoseLastStringClaimsOneByteMoreIsRejected) {
  const std::string whole =
      encode({.serial = 2, .destination = "d.e", .path = "/p", .interface = "i.f", .member = "M", .args = {"abc"}});
  const std::optional<Message> m = parse(whole);
  ASSERT_TRUE(m);
  EXPECT_EQ(BodyReader(*m).string(), "abc");
  std::string longer = whole;
  longer[whole.size() - 8] = 4;  // "abc"'s length, the body's only value
  longer[whole.size() - 1] = 'd';
  EXPECT_FALSE(parse(longer));
}

// Values whose lengths or contents lie, passed over by type: each one refused.
TEST(BodyReaderLies, ArraysPastTheirLengthAndBadValuesAreRefused) {
  // {sv} entry "IsEnabled" -> b true, 8-aligned from the start.
  const std::string entry = le32(9) + "IsEnabled\0"s +
                            "\x01"
                            "b\0\0\0\0"s +
                            le32(1);
  struct Case {
    const char* name;
    const char* type;
    std::string bytes;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"a{sv} whole", "a{sv}", le32(static_cast<std::uint32_t>(entry.size())) + std::string(4, '\0') + entry, true},
      {"a{sv} of 4 holding an entry", "a{sv}", le32(4) + std::string(4, '\0') + entry, false},
      {"a{sv} of 0xffffffff", "a{sv}", le32(0xffffffff) + std::string(4, '\0') + entry, false},
      {"ay of 3", "ay", le32(3) + "xyz", true},
      {"ai of 6", "ai", le32(6) + std::string(8, '\0'), false},
      {"ab holding 2", "ab", le32(4) + le32(2), false},
      {"b of 1", "b", le32(1), true},
      {"b of 2", "b", le32(2), false},
      {"as with a string past the array", "as", le32(4) + le32(3) + "abc\0"s, false},
  };
  for (const Case& c : cases) {
    BodyReader reader(c.bytes, false);
    std::string_view type = c.type;
    EXPECT_EQ(reader.skip(type), c.ok) << c.name;
  }
}

TEST(BodyReaderLies, SignaturesNoBodyCanHaveAreRefused) {
  // An empty struct would take no bytes: an array of them would never end.
  for (const char* type : {"()", "a()", "{sv}", "a{vs}", "a{sss}", "a{s}", "(s", "a", ")", "z"}) {
    const std::string bytes = le32(8) + std::string(16, '\0');
    BodyReader reader(bytes, false);
    std::string_view rest = type;
    EXPECT_FALSE(reader.skip(rest)) << type;
  }
}

TEST(Printable, APeersTextIsCutAndItsControlsEscaped) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"No owner", 200, "No owner"},
      {"\x1b[2J\r\nfake", 200, "\\x1b[2J\\x0d\\x0afake"},
      {"back\\slash", 200, "back\\x5cslash"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x93\x85", 200, "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x93\x85"},
      {"\xc2\x9b"
       "31m",
       200,
       "\\xc2\\x9b"
       "31m"},                                                       // a C1 control
      {"\xff\xc3(\xed\xa0\x80", 200, "\\xff\\xc3(\\xed\\xa0\\x80"},  // not UTF-8, a surrogate
      {std::string(300, 'y'), 200, std::string(200, 'y') + "..."},
      {"ab\xc3\xa9", 3, "ab..."},  // never half a character
      {"abc", 3, "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text, c.limit), c.shown) << c.text;
}

}  // namespace
}  // namespace a11y::bus
