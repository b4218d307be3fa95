/*
 * Turns method calls into D-Bus wire bytes and received bytes back into checked messages. On the
 * way out, encode writes the body and the header with separate Writers and joins them once the
 * header is padded to 8. On the way in, frameLength sizes a message from its first 16 bytes; parse
 * then reads the header fields through a BodyReader and walks the whole body by its signature
 * before giving the message out. A BodyReader carries a position and a flag that stays off after a
 * failure, so a run of reads can be judged at its end. nextType splits signatures for it, and
 * printable stands apart, making a peer's text fit to show.
 */
#include "a11y/bus_message.h"

namespace a11y::bus {
namespace {

// The header fields the watch writes or reads, by their codes.
enum Field : std::uint8_t {
  FieldPath = 1,
  FieldInterface = 2,
  FieldMember = 3,
  FieldErrorName = 4,
  FieldReplySerial = 5,
  FieldDestination = 6,
  FieldSender = 7,
  FieldSignature = 8,
};
constexpr std::uint8_t NoAutoStart = 0x2;
// Nested variants carry their own signatures, so the data alone could nest them without end.
constexpr int MaxDepth = 64;
constexpr std::uint32_t MaxArray = std::uint32_t{1} << 26;

// A message's bytes as they are written, little-endian, each value at its alignment from
// the start.
struct Writer {
  std::string out;
  // Pads with zeros up to a multiple of `n`: 13 bytes aligned to 8 become 16, and 16 stay 16.
  void align(std::size_t n) {
    while (out.size() % n) out.push_back('\0');
  }
  void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) {
    align(4);
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // The length written leaves out the closing NUL, and u32 aligns to 4 before it.
  void string(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    out.append(s);
    u8(0);
  }
  // Unlike a string's, the length is a single byte with no alignment, so `s` may hold 255
  // characters at most.
  void signature(std::string_view s) {
    u8(static_cast<std::uint8_t>(s.size()));
    out.append(s);
    u8(0);
  }
  // A field is a struct, hence the 8, of a code and a variant: the variant's one-letter signature,
  // then its value. Types 's' and 'o' have the same layout and share string().
  void field(Field code, char type, std::string_view value) {
    align(8);
    u8(code);
    signature(std::string_view(&type, 1));
    if (type == 'g') signature(value);
    else string(value);
  }
};

// The caller makes sure that four bytes are there from `at`. Big-endian shifts the first byte by
// 24, little-endian by 0.
std::uint32_t load32(std::string_view bytes, std::size_t at, bool bigEndian) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    v |= std::uint32_t{byte} << (8 * (bigEndian ? 3 - i : i));
  }
  return v;
}

// The default takes in the 4-byte numbers as well as strings, object paths and arrays, which start
// with a 4-byte length.
std::size_t alignmentOf(char type) {
  switch (type) {
    case 'y':
    case 'g':
    case 'v': return 1;
    case 'n':
    case 'q': return 2;
    case 'x':
    case 't':
    case 'd':
    case '(':
    case '{': return 8;
    default: return 4;
  }
}

// 0 means that the size depends on the data; skip() then reads the value by its own rules.
std::size_t fixedSizeOf(char type) {
  switch (type) {
    case 'y': return 1;
    case 'n':
    case 'q': return 2;
    case 'b':
    case 'i':
    case 'u':
    case 'h': return 4;
    case 'x':
    case 't':
    case 'd': return 8;
    default: return 0;
  }
}

bool isBasic(char type) { return fixedSizeOf(type) || type == 's' || type == 'o' || type == 'g'; }

// Takes the first single complete type off `signature` into `type`. A struct holds one
// member at least and a dict entry, only ever an array's element, a basic key and one
// value: a struct of nothing would take no bytes, and an array of them would never end.
bool nextType(std::string_view& signature, std::string_view& type, int depth = 0, bool inArray = false) {
  // On failure `signature` and `type` stay as they were, since the work is done on `rest`.
  if (signature.empty() || depth > MaxDepth) return false;
  std::string_view rest = signature.substr(1);
  const char c = signature[0];
  if (c == 'a') {
    std::string_view element;
    if (!nextType(rest, element, depth + 1, true)) return false;
  } else if (c == '(' || c == '{') {
    // Just an array's direct element is parsed with `inArray` set, so a dict entry inside a struct
    // or on its own is refused here.
    if (c == '{' && (!inArray || rest.empty() || !isBasic(rest[0]))) return false;
    const char close = c == '(' ? ')' : '}';
    int members = 0;
    while (!rest.empty() && rest[0] != close) {
      std::string_view member;
      if (!nextType(rest, member, depth + 1)) return false;
      ++members;
    }
    if (rest.empty() || members == 0 || (c == '{' && members != 2)) return false;
    rest.remove_prefix(1);
  } else if (!isBasic(c) && c != 'v') {
    return false;
  }
  // The type is whatever `rest` has lost: "a{sv}u" gives "a{sv}" and leaves "u" in `signature`.
  type = signature.substr(0, signature.size() - rest.size());
  signature = rest;
  return true;
}

}  // namespace

std::string encode(const Call& call) {
  std::string signature(call.args.size(), 's');
  // The body is aligned from its own start. That holds in the whole message too, because the
  // header before it ends at a multiple of 8, the largest alignment there is.
  Writer body;
  for (const auto& a : call.args) body.string(a);

  Writer m;
  m.u8('l');
  m.u8(static_cast<std::uint8_t>(Type::Call));
  m.u8(call.autoStart ? 0 : NoAutoStart);
  m.u8(1);  // the protocol's version
  m.u32(static_cast<std::uint32_t>(body.out.size()));
  m.u32(call.serial);
  m.u32(0);  // the fields' length, set below
  const std::size_t fieldsStart = m.out.size();
  m.field(FieldPath, 'o', call.path);
  if (!call.destination.empty()) m.field(FieldDestination, 's', call.destination);
  if (!call.interface.empty()) m.field(FieldInterface, 's', call.interface);
  m.field(FieldMember, 's', call.member);
  if (!signature.empty()) m.field(FieldSignature, 'g', signature);
  const auto fieldsLength = static_cast<std::uint32_t>(m.out.size() - fieldsStart);
  // The length sits at byte 12, after four single bytes, the body's length and the serial. It was
  // taken before the padding below, which it must not count.
  for (int i = 0; i < 4; ++i) m.out[12 + static_cast<std::size_t>(i)] = static_cast<char>(fieldsLength >> (8 * i));
  m.align(8);
  return m.out + body.out;
}

std::optional<std::size_t> frameLength(std::string_view bytes) {
  // Too few bytes means wait for more, while 0 means that no more bytes will help.
  if (bytes.size() < 16) return std::nullopt;
  if (bytes[0] != 'l' && bytes[0] != 'B') return 0;
  const bool big = bytes[0] == 'B';
  const std::size_t body = load32(bytes, 4, big), fields = load32(bytes, 12, big);
  // Both lengths are bounded before they are added, so the sum below cannot overflow.
  if (body > MaxMessage || fields > MaxMessage) return 0;
  // The fields are padded to 8 before the body: 109 bytes of fields and 8 of body make 16 + 112 +
  // 8 = 136.
  const std::size_t total = 16 + (fields + 7) / 8 * 8 + body;
  return total > MaxMessage ? 0 : total;
}

std::optional<Message> parse(std::string_view bytes) {
  const std::optional<std::size_t> length = frameLength(bytes);
  // The bytes must be exactly one message; one byte too many is refused like one too few.
  if (!length || *length == 0 || *length != bytes.size()) return std::nullopt;
  Message m;
  m.bigEndian = bytes[0] == 'B';
  const auto type = static_cast<std::uint8_t>(bytes[1]);
  if (type < 1 || type > 4 || bytes[3] != 1) return std::nullopt;
  m.type = static_cast<Type>(type);
  m.serial = load32(bytes, 8, m.bigEndian);
  const std::size_t fieldsEnd = 16 + load32(bytes, 12, m.bigEndian);
  const std::size_t bodyStart = (fieldsEnd + 7) / 8 * 8;

  // The reader gets the bytes from the message's start and begins at 16, so that alignments count
  // from the start as the writer's did. It ends at fieldsEnd, so no field can run into the body.
  BodyReader fields(bytes.substr(0, fieldsEnd), m.bigEndian, 16);
  while (fields.ok() && !fields.atEnd()) {
    fields.align(8);
    const std::size_t codeAt = fields.position();
    // Padding with no field after it ends up here. An align that fails outright leaves the
    // position alone, and signature() below then refuses because the reader is no longer ok.
    if (codeAt >= fieldsEnd) return std::nullopt;
    const auto code = static_cast<std::uint8_t>(bytes[codeAt]);
    fields.seek(codeAt + 1);
    const std::optional<std::string_view> signature = fields.signature();
    if (!signature) return std::nullopt;
    std::string* text = nullptr;
    switch (code) {
      case FieldPath: text = &m.path; break;
      case FieldInterface: text = &m.interface; break;
      case FieldMember: text = &m.member; break;
      case FieldErrorName: text = &m.errorName; break;
      case FieldDestination: text = &m.destination; break;
      case FieldSender: text = &m.sender; break;
      case FieldSignature: text = &m.signature; break;
      default: break;
    }
    if (code == FieldReplySerial && *signature == "u") {
      const std::optional<std::uint32_t> serial = fields.u32();
      if (!serial) return std::nullopt;
      m.replySerial = *serial;
    } else if (text && *signature == "g") {
      const std::optional<std::string_view> value = fields.signature();
      if (!value) return std::nullopt;
      *text = *value;
    } else if (text && (*signature == "s" || *signature == "o")) {
      const std::optional<std::string_view> value = fields.string();
      if (!value) return std::nullopt;
      *text = *value;
    } else {
      // An unknown field, or a known one of an unexpected type, is passed over but still checked.
      // Its signature must be one complete type with nothing behind it.
      std::string_view rest = *signature;
      if (!fields.skip(rest) || !rest.empty()) return std::nullopt;
    }
  }
  if (!fields.ok()) return std::nullopt;
  m.body = bytes.substr(bodyStart);
  // A body that is not what its signature says is malformed as a whole, as the bus itself
  // judges it: a reader taking values from it would take whatever a lying length points at.
  BodyReader body(m);
  // Each skip takes one type off `values`, so the loop ends. With an empty signature it does not
  // run, and the body must then be empty.
  std::string_view values = m.signature;
  while (!values.empty())
    if (!body.skip(values)) return std::nullopt;
  if (!body.atEnd()) return std::nullopt;
  return m;
}

void BodyReader::align(std::size_t n) {
  // Rounds up, so 13 aligned to 8 gives 16. Reaching the very end is allowed, as an empty array
  // may stand there.
  const std::size_t to = (at_ + n - 1) / n * n;
  if (to > data_.size()) {
    fail();
    return;
  }
  at_ = to;
}

void BodyReader::seek(std::size_t at) {
  if (at > data_.size()) fail();
  else at_ = at;
}

std::optional<std::uint32_t> BodyReader::u32() {
  align(4);
  if (!ok_ || at_ + 4 > data_.size()) {
    fail();
    return std::nullopt;
  }
  const std::uint32_t v = load32(data_, at_, bigEndian_);
  at_ += 4;
  return v;
}

// The view points into the reader's data and lasts no longer than that.
std::optional<std::string_view> BodyReader::string() {
  const std::optional<std::uint32_t> length = u32();
  // The length must be less than what is left, since the NUL needs a byte as well: with 6 bytes
  // left, 5 is the longest string.
  if (!length || *length >= data_.size() - at_ || data_[at_ + *length] != '\0') {
    fail();
    return std::nullopt;
  }
  const std::string_view s = data_.substr(at_, *length);
  if (s.find('\0') != std::string_view::npos) {
    fail();
    return std::nullopt;
  }
  at_ += *length + 1;
  return s;
}

std::optional<std::string_view> BodyReader::signature() {
  if (!ok_ || at_ >= data_.size()) {
    fail();
    return std::nullopt;
  }
  const auto length = static_cast<std::uint8_t>(data_[at_]);
  if (length >= data_.size() - at_ - 1 || data_[at_ + 1 + length] != '\0') {
    fail();
    return std::nullopt;
  }
  const std::string_view s = data_.substr(at_ + 1, length);
  // Moves past the length byte, the characters and the NUL.
  at_ += std::size_t{length} + 2;
  return s;
}

// A boolean travels as a 4-byte number, and values other than 0 and 1 are malformed.
std::optional<bool> BodyReader::boolean() {
  const std::optional<std::uint32_t> v = u32();
  if (!v || *v > 1) {
    fail();
    return std::nullopt;
  }
  return *v == 1;
}

std::optional<std::uint32_t> BodyReader::arrayLength(std::size_t elementAlignment) {
  const std::optional<std::uint32_t> length = u32();
  if (!length || *length > MaxArray) {
    fail();
    return std::nullopt;
  }
  // The padding before the first element is not part of the length and is there even for an empty
  // array, so it is passed before the length is held against the rest.
  align(elementAlignment);
  if (!ok_ || *length > data_.size() - at_) {
    fail();
    return std::nullopt;
  }
  return length;
}

bool BodyReader::skip(std::string_view& type) { return skip(type, 0, false); }

bool BodyReader::skip(std::string_view& signature, int depth, bool arrayElement) {
  std::string_view type;
  // `depth` counts levels of nesting in the data, variants included, while nextType counts a
  // signature's own levels from 0 again.
  if (!ok_ || depth > MaxDepth || !nextType(signature, type, 0, arrayElement)) return fail();
  const char c = type[0];
  // Comes before the fixed sizes, which would pass over four bytes without looking at their value.
  if (c == 'b') return boolean().has_value();
  if (const std::size_t size = fixedSizeOf(c)) {
    // A fixed type's size is also its alignment.
    align(size);
    if (!ok_ || at_ + size > data_.size()) return fail();
    at_ += size;
    return true;
  }
  switch (c) {
    case 's':
    case 'o': return string().has_value();
    case 'g': return this->signature().has_value();
    case 'v': {
      const std::optional<std::string_view> inner = this->signature();
      if (!inner) return false;
      std::string_view rest = *inner;
      // The inner signature must name exactly one value, so "u" passes and "uu" fails.
      return skip(rest, depth + 1, false) && rest.empty() ? true : fail();
    }
    case 'a': {
      const std::string_view element = type.substr(1);
      const std::optional<std::uint32_t> length = arrayLength(alignmentOf(element[0]));
      if (!length) return false;
      const std::size_t end = at_ + *length;  // arrayLength has checked it against the end
      // Numbers need no look at each element, just a length that divides evenly: 12 bytes of "u"
      // are three elements, 10 are refused. Booleans take the slow way, since each has to be 0 or
      // 1.
      const std::size_t size = element != "b" ? fixedSizeOf(element[0]) : 0;
      if (size) {
        if (*length % size) return fail();
      } else {
        // Each element inside the array's own length: one that reaches past it is a lie.
        BodyReader elements(data_.substr(0, end), bigEndian_, at_);
        while (elements.ok() && elements.position() < end) {
          std::string_view rest = element;
          if (!elements.skip(rest, depth + 1, true)) return fail();
        }
        if (!elements.ok()) return fail();
      }
      at_ = end;
      return true;
    }
    default: {  // a struct or a dict entry
      align(8);
      // The brackets come off, so "(su)" is read as the members "su", one after the other.
      std::string_view members = type.substr(1, type.size() - 2);
      while (ok_ && !members.empty())
        if (!skip(members, depth + 1, false)) return false;
      return ok_;
    }
  }
}

namespace {

// The length of the UTF-8 character at the start of `text` that is neither a control
// character nor malformed; 0 for any other byte.
std::size_t plainCharacter(std::string_view text) {
  // Past the end it gives 0, which no continuation range holds, so a character cut short counts as
  // malformed.
  const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0; };
  const std::uint8_t b = byte(0);
  // A backslash gives 0 to be escaped as well; otherwise a peer's own "\x1b" would look like an
  // escape written here.
  if (b >= 0x20 && b < 0x7f) return b == '\\' ? 0 : 1;
  // The second byte's range depends on the first: it shuts out overlong forms after 0xe0 and 0xf0,
  // and values over U+10FFFF after 0xf4.
  const auto continued = [&](std::size_t n, std::uint8_t low, std::uint8_t high) -> std::size_t {
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
      if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return n;
  };
  if (b == 0xc2) return continued(2, 0xa0, 0xbf);  // U+0080 to U+009F are controls
  if (b > 0xc2 && b <= 0xdf) return continued(2, 0x80, 0xbf);
  if (b == 0xe0) return continued(3, 0xa0, 0xbf);
  if (b == 0xed) return continued(3, 0x80, 0x9f);  // no surrogates
  if (b > 0xe0 && b <= 0xef) return continued(3, 0x80, 0xbf);
  if (b == 0xf0) return continued(4, 0x90, 0xbf);
  if (b > 0xf0 && b < 0xf4) return continued(4, 0x80, 0xbf);
  if (b == 0xf4) return continued(4, 0x80, 0x8f);
  return 0;
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t n = plainCharacter(text.substr(at));
    // `limit` counts bytes of `text`, not of the result, where an escaped byte takes four. A
    // two-byte character at 199 with a limit of 200 is left out whole.
    if (at + std::max<std::size_t>(n, 1) > limit) break;
    if (n) {
      out.append(text.substr(at, n));
      at += n;
    } else {
      const auto b = static_cast<std::uint8_t>(text[at++]);
      out += "\\x";
      out.push_back(Hex[b >> 4]);
      out.push_back(Hex[b & 15]);
    }
  }
  if (at < text.size()) out += "...";
  return out;
}

}  // namespace a11y::bus
