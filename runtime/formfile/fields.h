#pragma once
// Reading the members of one JSON object of a form file: what is being read (for
// messages), which keys it may hold, and typed, range-checked values.

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/formfile/json_tree.h"
#include "runtime/geometry.h"
#include "runtime/style.h"

namespace rt::formfile {

// Bounds on what a form file may say; generous, but they keep sizes and counts sane.
inline constexpr int kMaxCoordinate = 1'000'000;  // twips, either sign
inline constexpr int kMaxThickness = 1'000;       // twips
inline constexpr int kMaxPoints = 500;            // font size
inline constexpr std::size_t kMaxNameLength = 255;

// What is being read, as messages name it (`object "#Box3"`, `run 2`), with the means
// to fail at a place in the text.
class Scope {
 public:
  Scope() = default;
  explicit Scope(std::string what) : what_(std::move(what)) {}
  // A part inside this one: `object "x": run 2`.
  Scope operator/(const std::string& part) const;
  [[noreturn]] void fail(std::size_t at, const std::string& reason) const;

 private:
  std::string what_;
};

// One JSON object's members, checked against the keys it may hold: an unknown or a
// repeated key fails at that key.
class Fields {
 public:
  // `elsewhere`: keys that are valid on other kinds of the same thing, so that the
  // message can say "does not apply" rather than "unknown key".
  Fields(const Scope& scope, const JsonNode& node, std::string_view what, std::span<const std::string_view> allowed,
         std::span<const std::string_view> elsewhere = {});
  Fields(const Scope& scope, const JsonNode& node, std::string_view what,
         std::initializer_list<std::string_view> allowed)
      : Fields(scope, node, what, std::span<const std::string_view>(allowed.begin(), allowed.size())) {}

  const Scope& scope() const { return scope_; }
  const JsonNode& node() const { return node_; }
  const JsonMember* find(std::string_view key) const;
  // Fails at the object's opening brace when the key is missing.
  const JsonMember& require(std::string_view key) const;

  // Typed reads of one member; each returns nullopt when the key is absent.
  std::optional<bool> boolean(std::string_view key) const;
  std::optional<std::string> string(std::string_view key) const;
  std::optional<int> whole(std::string_view key, int lo, int hi) const;
  std::optional<Point> point(std::string_view key) const;
  std::optional<Size> size(std::string_view key) const;
  std::optional<Color> color(std::string_view key) const;
  // "none" or a colour; absent is nullopt, "none" an empty inner optional.
  std::optional<std::optional<Color>> fill(std::string_view key) const;
  std::optional<Frame> frame(std::string_view key) const;
  // Font fields given override `base`.
  std::optional<Font> font(std::string_view key, const Font& base) const;
  std::optional<LineShape> line(std::string_view key) const;
  // The node of an array member (fails when it is something else).
  const JsonNode* array(std::string_view key) const;
  const JsonNode* object(std::string_view key) const;

  // Fails unless `m`'s value has type `t`; `expected` describes what was wanted.
  void expect(const JsonMember& m, JsonNode::Type t, std::string_view expected) const;

 private:
  Point pair(const JsonMember& m, std::string_view first, std::string_view second, int lo, int hi) const;
  // `key` and `part` name the value in messages: "\"size\" width".
  int wholeValue(const JsonNode& n, std::string_view key, std::string_view part, int lo, int hi) const;

  Scope scope_;
  const JsonNode& node_;
};

// `"text"` with quotes and escapes, cut short when long, for messages.
std::string inQuotes(std::string_view text);

}  // namespace rt::formfile
