#pragma once
// A JSON document as a tree that remembers where each value and key starts in the text,
// so that the form reader can point at the offending line and column.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt::formfile {

// A failure at a byte offset of the text; the loader turns it into "file:line:col: ...".
struct SourceError {
  std::size_t at = 0;
  std::string message;
};

struct JsonMember;

struct JsonNode {
  enum class Type : std::uint8_t { Null, Bool, Integer, Real, String, Array, Object };

  Type type = Type::Null;
  bool boolean = false;
  // False for an integer beyond the 64-bit range; `text` then holds its spelling.
  bool integerFits = true;
  std::size_t at = 0;  // byte offset of the value's first character
  std::int64_t integer = 0;
  std::string text;  // a string's value, or a number's spelling when it is not an integer
  // An object's members in file order (repeated keys kept, so they can be rejected),
  // or an array's items with empty keys.
  std::vector<JsonMember> members;

  bool is(Type t) const { return type == t; }
  friend bool operator==(const JsonNode&, const JsonNode&) = default;
};

struct JsonMember {
  std::string key;
  std::size_t keyAt = 0;  // an object member's key; 0 for an array's items
  JsonNode value;
  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

// Bounds that keep a hostile document from exhausting the stack or the memory.
struct JsonLimits {
  std::size_t maxDepth = 200;
  std::size_t maxValues = 1'000'000;
};

// Parses `text` as one JSON value; throws SourceError for a syntax error or a broken limit.
// The fast scanner (json_scan.h) reads it; what that declines goes to nlohmann's parser.
JsonNode parseJson(std::string_view text, const JsonLimits& limits = {});

// The same with nlohmann's parser alone, the reference the scanner is held to: its
// messages are the ones a faulty form file is reported with.
JsonNode parseJsonWithNlohmann(std::string_view text, const JsonLimits& limits = {});

// "a string", "an array", ... for messages.
std::string_view typeName(JsonNode::Type t);

}  // namespace rt::formfile
