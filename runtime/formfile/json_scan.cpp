#include "runtime/formfile/json_scan.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <vector>

namespace rt::formfile {

namespace {

using Type = JsonNode::Type;

// Bytes a string may hold as they are: printable ASCII other than the quote and the
// backslash. Control characters are faults, the rest need a closer look.
constexpr std::array<bool, 256> kPlainInString = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Recursive descent over the text; each function returns false to decline, which ends
// the scan (there is no recovery, the other parser reads the text from the start).
class Scanner {
 public:
  Scanner(std::string_view text, const JsonLimits& limits)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), limits_(limits) {}

  bool document(JsonNode& root) {
    // nlohmann's lexer skips a byte order mark; offsets still count its bytes.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    skipSpace();
    if (!value(root, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && isSpace(*p_)) ++p_;
  }
  bool take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

  // `depth`: the containers around the value.
  bool value(JsonNode& n, std::size_t depth) {
    if (++values_ > limits_.maxValues || p_ == end_) return false;
    n.at = offset();
    switch (*p_) {
      case '{': return container(n, Type::Object, depth);
      case '[': return container(n, Type::Array, depth);
      case '"': n.type = Type::String; return string(n.text);
      case 't':
        n.type = Type::Bool;
        n.boolean = true;
        return literal("true");
      case 'f': n.type = Type::Bool; return literal("false");
      case 'n': n.type = Type::Null; return literal("null");
      default: return number(n);
    }
  }

  bool container(JsonNode& n, Type type, std::size_t depth) {
    if (depth >= limits_.maxDepth) return false;
    n.type = type;
    ++p_;
    skipSpace();
    const char close = type == Type::Object ? '}' : ']';
    if (take(close)) return true;
    // The members gather in this depth's scratch list and move to the node at the close,
    // one allocation of the right size instead of a vector grown by doubling.
    if (scratch_.size() == depth) scratch_.emplace_back();
    std::vector<JsonMember>& members = scratch_[depth];
    do {
      skipSpace();
      // A reference into this depth's list; the values inside add to deeper lists only.
      JsonMember& m = members.emplace_back();
      if (type == Type::Object) {
        m.keyAt = offset();
        if (p_ == end_ || *p_ != '"' || !string(m.key)) return false;
        skipSpace();
        if (!take(':')) return false;
        skipSpace();
      }
      if (!value(m.value, depth + 1)) return false;
      skipSpace();
    } while (take(','));
    if (!take(close)) return false;
    n.members.assign(std::make_move_iterator(members.begin()), std::make_move_iterator(members.end()));
    members.clear();
    return true;
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number(JsonNode& n) {
    const char* start = p_;
    take('-');
    if (take('0')) {
      if (p_ != end_ && isDigit(*p_)) return false;
    } else if (!digits()) {
      return false;
    }
    bool whole = true;
    if (take('.')) {
      whole = false;
      if (!digits()) return false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    if (whole) {
      // nlohmann reads integers beyond 64 bits as reals, positive ones past INT64_MAX as
      // unsigned: both are left to it.
      n.type = Type::Integer;
      const auto [end, ec] = std::from_chars(start, p_, n.integer);
      return ec == std::errc() && end == p_;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(start, p_, v);
    if (ec != std::errc() || end != p_ || !std::isfinite(v)) return false;
    n.type = Type::Real;
    n.text.assign(start, p_);
    return true;
  }
  bool digits() {
    const char* first = p_;
    while (p_ != end_ && isDigit(*p_)) ++p_;
    return p_ != first;
  }

  // At the opening quote; the value goes to `out`, runs of plain bytes appended at once.
  bool string(std::string& out) {
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && kPlainInString[static_cast<unsigned char>(*p_)]) ++p_;
      out.append(run, static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (c >= 0x80) {
        if (!utf8(out)) return false;
      } else {
        return false;  // a control character
      }
    }
  }

  bool escape(std::string& out) {
    ++p_;
    if (p_ == end_) return false;
    const char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/': out += c; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t code = 0;
    if (!hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, code);
    return true;
  }
  bool hex4(std::uint32_t& code) {
    if (end_ - p_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const int h = hexValue(*p_++);
      if (h < 0) return false;
      code = code << 4 | static_cast<std::uint32_t>(h);
    }
    return true;
  }

  // One well-formed UTF-8 sequence of two to four bytes, as RFC 3629 has it (no overlong
  // forms, no surrogates, nothing past U+10FFFF), copied as it is.
  bool utf8(std::string& out) {
    const auto lead = static_cast<unsigned char>(*p_);
    int length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ < length) return false;
    for (int i = 1; i < length; ++i) {
      const auto b = static_cast<unsigned char>(p_[i]);
      if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return false;
    }
    out.append(p_, static_cast<std::size_t>(length));
    p_ += length;
    return true;
  }

  const char* const begin_;
  const char* p_;
  const char* const end_;
  const JsonLimits& limits_;
  std::size_t values_ = 0;
  // One list of members per depth, kept for the next container at that depth. A deque,
  // so that opening a deeper level moves none of the lists above it.
  std::deque<std::vector<JsonMember>> scratch_;
};

}  // namespace

std::optional<JsonNode> scanJson(std::string_view text, const JsonLimits& limits) {
  JsonNode root;
  if (!Scanner(text, limits).document(root)) return std::nullopt;
  return root;
}

}  // namespace rt::formfile
