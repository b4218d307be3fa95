// The status watch's own D-Bus wire format against libdbus's: what it writes, libdbus
// reads as meant; what libdbus writes, it reads; and no damaged or cut message makes it
// read out of bounds.

#include "a11y/bus_message.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace a11y::bus {
namespace {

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
      BodyReader body(*m);
      std::string_view type = m->signature;
      while (!type.empty() && body.skip(type)) {}
    }
  EXPECT_EQ(frameLength(std::string(16, 'x')), 0u) << "not a message";
  std::string huge = whole;
  huge[4] = huge[5] = huge[6] = huge[7] = '\x7f';
  EXPECT_EQ(frameLength(huge), 0u) << "over the limit";
}

}  // namespace
}  // namespace a11y::bus
