#pragma once
// The few D-Bus messages the status watch sends and reads, in the bus's wire format:
// method calls with string arguments out; replies, errors and signals in, with a reader
// for their bodies. libdbus would do the same, but it brings libsystemd and its
// libraries, a megabyte of memory for the whole run of every program on a desktop.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace a11y::bus {

// What a message is, as its header's second byte says.
enum class Type : std::uint8_t { Call = 1, Return = 2, Error = 3, Signal = 4 };

struct Call {
  std::uint32_t serial = 0;  // not 0
  std::string destination, path, interface, member;
  std::vector<std::string> args;  // each a string ("s")
  bool autoStart = true;          // false: the bus starts no service for it
};

// The call in the wire format, little-endian.
std::string encode(const Call& call);

// The most a message read may be; the bus allows more, but nothing the watch reads comes
// near it.
inline constexpr std::size_t MaxMessage = std::size_t{1} << 20;

// The length of the message at the start of `bytes` once its fixed header is there;
// std::nullopt while fewer than 16 bytes have come. 0: not a message, or one over
// MaxMessage.
std::optional<std::size_t> frameLength(std::string_view bytes);

struct Message {
  Type type = Type::Call;
  bool bigEndian = false;
  std::uint32_t serial = 0;
  std::uint32_t replySerial = 0;  // 0 unless a return or an error
  std::string path, interface, member, errorName, destination, sender, signature;
  std::string body;
};

// One whole message (frameLength's bytes); std::nullopt if it is malformed, its body
// included: a body holds exactly the values its signature names.
std::optional<Message> parse(std::string_view bytes);

// Reads a message's body value by value, each at its alignment; every read is checked
// against the end, and a failed one fails every read after it.
class BodyReader {
 public:
  explicit BodyReader(const Message& m) : BodyReader(m.body, m.bigEndian) {}
  // Over `data`, from `start`; alignments count from the start of `data`.
  BodyReader(std::string_view data, bool bigEndian, std::size_t start = 0)
      : data_(data), bigEndian_(bigEndian), at_(start) {}

  bool ok() const { return ok_; }
  bool atEnd() const { return at_ >= data_.size(); }
  std::optional<std::string_view> string();
  std::optional<std::string_view> signature();
  std::optional<bool> boolean();
  std::optional<std::uint32_t> u32();
  // An array: its byte length, after which its elements begin at `elementAlignment`.
  std::optional<std::uint32_t> arrayLength(std::size_t elementAlignment);
  std::size_t position() const { return at_; }
  void seek(std::size_t at);
  void align(std::size_t n);
  // Passes over one value of the single complete type at the start of `type`, which is
  // consumed, checking all of it: an array's elements stay inside its length, booleans
  // are 0 or 1, strings hold no NUL.
  bool skip(std::string_view& type);

 private:
  bool skip(std::string_view& signature, int depth, bool arrayElement);
  bool fail() {
    ok_ = false;
    return false;
  }

  std::string_view data_;
  bool bigEndian_;
  std::size_t at_;
  bool ok_ = true;
};

// `text` from a peer as a message may show it: at most `limit` bytes of it, cut at a
// character and followed by "..." when longer; control characters, bytes that are not
// UTF-8 and backslashes written as \xNN, so that nothing a peer says moves a terminal.
std::string printable(std::string_view text, std::size_t limit = 200);

}  // namespace a11y::bus
