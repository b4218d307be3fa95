#include "runtime/formfile/json_tree.h"

#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "runtime/formfile/json_scan.h"

namespace rt::formfile {

namespace {

// Watches the characters the JSON lexer consumes and remembers where the latest key or
// value began. The lexer reads at most one character past a number, and never past
// anything else, so when the parser reports a value this is where it started.
class TokenTracker {
 public:
  // `skipped`: the leading bytes that are no token's, a byte order mark the lexer reads
  // past; counted as bare, they would start the first number or literal at 0.
  explicit TokenTracker(std::size_t skipped = 0) : skipped_(skipped) {}

  void consume(char c) {
    const std::size_t i = consumed_++;
    if (i < skipped_) return;
    if (inString_) {
      if (escaped_) escaped_ = false;
      else if (c == '\\') escaped_ = true;
      else if (c == '"') inString_ = false;
      return;
    }
    switch (c) {
      case '"':
        start_ = i;
        inString_ = true;
        inBare_ = false;
        break;
      case '{':
      case '[':
        start_ = i;
        inBare_ = false;
        break;
      case '}':
      case ']':
      case ',':
      case ':':
      case ' ':
      case '\t':
      case '\n':
      case '\r': inBare_ = false; break;
      default:  // a number or a literal
        if (!inBare_) start_ = i;
        inBare_ = true;
    }
  }
  std::size_t valueStart() const { return start_; }

 private:
  std::size_t skipped_;
  std::size_t consumed_ = 0;
  std::size_t start_ = 0;
  bool inString_ = false;
  bool escaped_ = false;
  bool inBare_ = false;
};

// Feeds the text to the lexer one character at a time through the tracker.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator(const char* p, TokenTracker* tracker) : p_(p), tracker_(tracker) {}
  reference operator*() const { return *p_; }
  TrackingIterator& operator++() {
    tracker_->consume(*p_);
    ++p_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) { return a.p_ == b.p_; }

 private:
  const char* p_;
  TokenTracker* tracker_;
};

// The lexer's own message without its prefix and with a long "last read" cut short:
// "syntax error: unexpected '}'; expected string literal".
std::string syntaxMessage(const std::string& what) {
  constexpr std::string_view kMarker = "syntax error while parsing ";
  constexpr std::size_t kMaxEcho = 40;
  std::size_t p = what.find(kMarker);
  if (p == std::string::npos) return "syntax error: " + what;
  std::string rest = what.substr(p + kMarker.size());
  if (std::size_t dash = rest.find(" - "); dash != std::string::npos) rest.erase(0, dash + 3);
  constexpr std::string_view kEcho = "last read: '";
  if (std::size_t e = rest.find(kEcho); e != std::string::npos) {
    std::size_t from = e + kEcho.size();
    std::size_t to = rest.find('\'', from);
    // The echo is the current token, which may be a whole unterminated string.
    if (to != std::string::npos && to - from > kMaxEcho) {
      rest.replace(from, to - from, "..." + rest.substr(to - kMaxEcho, kMaxEcho));
    }
  }
  return "syntax error: " + rest;
}

class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  TreeBuilder(const TokenTracker& tracker, const JsonLimits& limits) : tracker_(tracker), limits_(limits) {}

  bool null() override { return add(JsonNode::Type::Null) != nullptr; }
  bool boolean(bool v) override {
    JsonNode* n = add(JsonNode::Type::Bool);
    if (n) n->boolean = v;
    return n != nullptr;
  }
  bool number_integer(number_integer_t v) override {
    JsonNode* n = add(JsonNode::Type::Integer);
    if (n) n->integer = v;
    return n != nullptr;
  }
  bool number_unsigned(number_unsigned_t v) override {
    JsonNode* n = add(JsonNode::Type::Integer);
    if (!n) return false;
    if (v <= static_cast<number_unsigned_t>(INT64_MAX)) {
      n->integer = static_cast<std::int64_t>(v);
    } else {
      n->integer = INT64_MAX;
      n->integerFits = false;
      n->text = std::to_string(v);
    }
    return true;
  }
  bool number_float(number_float_t, const string_t& spelling) override {
    JsonNode* n = add(JsonNode::Type::Real);
    if (n) n->text = spelling;
    return n != nullptr;
  }
  bool string(string_t& v) override {
    JsonNode* n = add(JsonNode::Type::String);
    if (n) n->text = std::move(v);
    return n != nullptr;
  }
  bool binary(binary_t&) override { return fail(tracker_.valueStart(), "binary values are not JSON"); }
  bool start_object(std::size_t) override { return open(JsonNode::Type::Object); }
  bool start_array(std::size_t) override { return open(JsonNode::Type::Array); }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool key(string_t& k) override {
    key_ = std::move(k);
    keyAt_ = tracker_.valueStart();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    // `position` counts the characters read; the last of them is where it went wrong.
    return fail(position > 0 ? position - 1 : 0, syntaxMessage(ex.what()));
  }

  JsonNode take() { return std::move(root_); }
  const std::optional<SourceError>& error() const { return error_; }

 private:
  JsonNode* add(JsonNode::Type type) {
    const std::size_t at = tracker_.valueStart();
    if (++values_ > limits_.maxValues) {
      fail(at, "more than " + std::to_string(limits_.maxValues) + " values");
      return nullptr;
    }
    JsonNode* n;
    if (open_.empty()) {
      n = &root_;
    } else {
      // Only the innermost open container grows, so the pointers to it and to its
      // ancestors in `open_` stay valid.
      JsonNode& parent = *open_.back();
      const bool inObject = parent.is(JsonNode::Type::Object);
      parent.members.push_back(
          JsonMember{inObject ? std::move(key_) : std::string(), inObject ? keyAt_ : 0, JsonNode{}});
      n = &parent.members.back().value;
    }
    n->type = type;
    n->at = at;
    return n;
  }
  bool open(JsonNode::Type type) {
    if (open_.size() >= limits_.maxDepth) {
      return fail(tracker_.valueStart(), "nesting deeper than " + std::to_string(limits_.maxDepth) + " levels");
    }
    JsonNode* n = add(type);
    if (!n) return false;
    open_.push_back(n);
    return true;
  }
  bool fail(std::size_t at, std::string message) {
    if (!error_) error_ = SourceError{at, std::move(message)};
    return false;
  }

  const TokenTracker& tracker_;
  JsonLimits limits_;
  JsonNode root_;
  std::vector<JsonNode*> open_;
  std::string key_;
  std::size_t keyAt_ = 0;
  std::size_t values_ = 0;
  std::optional<SourceError> error_;
};

}  // namespace

JsonNode parseJson(std::string_view text, const JsonLimits& limits) {
  if (std::optional<JsonNode> tree = scanJson(text, limits)) return std::move(*tree);
  return parseJsonWithNlohmann(text, limits);
}

JsonNode parseJsonWithNlohmann(std::string_view text, const JsonLimits& limits) {
  // The lexer takes a NUL for the end of the input: what followed it would be ignored, and
  // one inside a value would be called an early end.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw SourceError{nul, "syntax error: NUL byte"};
  TokenTracker tracker(text.starts_with("\xEF\xBB\xBF") ? 3 : 0);
  TreeBuilder builder(tracker, limits);
  TrackingIterator first(text.data(), &tracker);
  TrackingIterator last(text.data() + text.size(), &tracker);
  const bool ok = nlohmann::json::sax_parse(first, last, &builder);
  if (builder.error()) throw *builder.error();
  if (!ok) throw SourceError{0, "syntax error"};
  return builder.take();
}

std::string_view typeName(JsonNode::Type t) {
  switch (t) {
    case JsonNode::Type::Null: return "null";
    case JsonNode::Type::Bool: return "true or false";
    case JsonNode::Type::Integer: return "a whole number";
    case JsonNode::Type::Real: return "a fractional number";
    case JsonNode::Type::String: return "a string";
    case JsonNode::Type::Array: return "an array";
    case JsonNode::Type::Object: return "an object";
  }
  return "a value";
}

}  // namespace rt::formfile
