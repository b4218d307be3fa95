/*
 * Checks one JSON object against a list of permitted keys and reads its members as typed,
 * range-checked values. Building a Fields checks the keys first, so the readers can look a key up
 * without meeting an unknown or repeated one. The readers share find and expect: an absent key
 * gives an empty result, while a value of the wrong type or range ends in Scope::fail, which
 * throws SourceError with an offset into the text. Frames, fonts and lines are objects themselves,
 * so their readers build a nested Fields under a longer scope.
 */
#include "runtime/formfile/fields.h"

#include <cstdio>
#include <vector>

#include "runtime/color.h"

namespace rt::formfile {

using Type = JsonNode::Type;

// Returns a new scope and leaves this one alone, so siblings can branch from one parent. An empty
// scope adds no leading ": ", so the top of the form names its parts plainly.
Scope Scope::operator/(const std::string& part) const { return Scope(what_.empty() ? part : what_ + ": " + part); }

void Scope::fail(std::size_t at, const std::string& reason) const {
  throw SourceError{at, what_.empty() ? reason : what_ + ": " + reason};
}

std::string inQuotes(std::string_view text) {
  // Counted in bytes of the input, before escapes lengthen it: 60 bytes are shown whole, and a
  // 61st is replaced by "...".
  constexpr std::size_t kMaxShown = 60;
  std::string out = "\"";
  std::size_t shown = 0;
  for (char c : text) {
    if (shown++ == kMaxShown) {
      out += "...";
      break;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The scope is copied, so a temporary such as `scope / "frame"` may be passed. The node is held by
// reference and must outlive this object. The key lists are used during construction alone.
Fields::Fields(const Scope& scope, const JsonNode& node, std::string_view what,
               std::span<const std::string_view> allowed, std::span<const std::string_view> elsewhere)
    : scope_(scope), node_(node) {
  if (!node.is(Type::Object)) {
    scope.fail(node.at, "must be an object, not " + std::string(typeName(node.type)));
  }
  // Runs parallel to `allowed`: the index where the search below stops is the key's slot here, and
  // an index equal to the size means the key was not found.
  std::vector<bool> seen(allowed.size(), false);
  for (const JsonMember& m : node.members) {
    std::size_t i = 0;
    for (std::string_view k : allowed) {
      if (k == m.key) break;
      ++i;
    }
    if (i == allowed.size()) {
      for (std::string_view k : elsewhere) {
        if (k == m.key) scope.fail(m.keyAt, inQuotes(m.key) + " does not apply to " + std::string(what));
      }
      scope.fail(m.keyAt, "unknown key " + inQuotes(m.key));
    }
    if (seen[i]) scope.fail(m.keyAt, "repeated key " + inQuotes(m.key));
    seen[i] = true;
  }
}

// Gives the first match, which is also the sole one because the constructor rejects repeats. The
// pointer leads into the document tree.
const JsonMember* Fields::find(std::string_view key) const {
  for (const JsonMember& m : node_.members) {
    if (m.key == key) return &m;
  }
  return nullptr;
}

const JsonMember& Fields::require(std::string_view key) const {
  const JsonMember* m = find(key);
  if (!m) scope_.fail(node_.at, "missing key " + inQuotes(key));
  return *m;
}

void Fields::expect(const JsonMember& m, Type t, std::string_view expected) const {
  if (!m.value.is(t)) {
    scope_.fail(m.value.at,
                inQuotes(m.key) + " must be " + std::string(expected) + ", not " + std::string(typeName(m.value.type)));
  }
}

std::optional<bool> Fields::boolean(std::string_view key) const {
  const JsonMember* m = find(key);
  if (!m) return std::nullopt;
  expect(*m, Type::Bool, "true or false");
  return m->value.boolean;
}

std::optional<std::string> Fields::string(std::string_view key) const {
  const JsonMember* m = find(key);
  if (!m) return std::nullopt;
  expect(*m, Type::String, "a string");
  return m->value.text;
}

// Both bounds are inclusive and are ints, so the narrowing at the end loses nothing once the range
// check has passed.
int Fields::wholeValue(const JsonNode& n, std::string_view key, std::string_view part, int lo, int hi) const {
  // Named only on failure: every position and size of a form passes here.
  auto what = [&] { return inQuotes(key) + (part.empty() ? "" : " " + std::string(part)); };
  // The parser reads integers beyond 64 bits as floating point; they are whole, only too big.
  const bool hugeWhole = n.is(Type::Real) && n.text.find_first_of(".eE") == std::string::npos;
  // The spelling counts, not the value: 2.0 and 1e3 are refused here, while 99999999999999999999,
  // read as Real but without ".", "e" or "E", goes on to the range message.
  if (!n.is(Type::Integer) && !hugeWhole) {
    scope_.fail(n.at, what() + " must be a whole number, not " + std::string(typeName(n.type)));
  }
  if (hugeWhole || !n.integerFits || n.integer < lo || n.integer > hi) {
    // A number too big for n.integer is shown as the file spells it, since the integer member does
    // not hold its value.
    const std::string shown = n.is(Type::Integer) && n.integerFits ? std::to_string(n.integer) : n.text;
    scope_.fail(n.at,
                what() + " " + shown + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
  }
  return static_cast<int>(n.integer);
}

std::optional<int> Fields::whole(std::string_view key, int lo, int hi) const {
  const JsonMember* m = find(key);
  if (!m) return std::nullopt;
  return wholeValue(m->value, m->key, {}, lo, hi);
}

Point Fields::pair(const JsonMember& m, std::string_view first, std::string_view second, int lo, int hi) const {
  if (!m.value.is(Type::Array) || m.value.members.size() != 2) {
    const std::string shape = "[" + std::string(first) + ", " + std::string(second) + "]";
    // Throws when the value is not an array. An array of the wrong length passes this check and
    // gets the message below, which tells how many values it has.
    expect(m, Type::Array, shape);
    scope_.fail(m.value.at,
                inQuotes(m.key) + " must be " + shape + ", not " + std::to_string(m.value.members.size()) + " values");
  }
  return {wholeValue(m.value.members[0].value, m.key, first, lo, hi),
          wholeValue(m.value.members[1].value, m.key, second, lo, hi)};
}

std::optional<Point> Fields::point(std::string_view key) const {
  const JsonMember* m = find(key);
  if (!m) return std::nullopt;
  return pair(*m, "x", "y", -kMaxCoordinate, kMaxCoordinate);
}

std::optional<Size> Fields::size(std::string_view key) const {
  const JsonMember* m = find(key);
  if (!m) return std::nullopt;
  // A size travels as a Point, with the width in x and the height in y. Unlike a point it may not
  // be negative, though zero is accepted.
  Point p = pair(*m, "width", "height", 0, kMaxCoordinate);
  return Size{p.x, p.y};
}

std::optional<Color> Fields::color(std::string_view key) const {
  const JsonMember* m = find(key);
  if (!m) return std::nullopt;
  expect(*m, Type::String, "a colour name or \"R,G,B\"");
  std::optional<Color> c = parseColor(m->value.text);
  if (!c) scope_.fail(m->value.at, "unknown colour " + inQuotes(m->value.text));
  return c;
}

std::optional<std::optional<Color>> Fields::fill(std::string_view key) const {
  const JsonMember* m = find(key);
  if (!m) return std::nullopt;
  // Checked here although color() checks the type again, so that the message mentions "none" as a
  // choice.
  expect(*m, Type::String, "\"none\", a colour name or \"R,G,B\"");
  // The outer optional is filled and the inner one empty, which lets a caller tell "no fill" from
  // a key that was left out.
  if (m->value.text == "none") return std::optional<Color>();
  return color(key);
}

std::optional<Frame> Fields::frame(std::string_view key) const {
  const JsonNode* n = object(key);
  if (!n) return std::nullopt;
  Fields f(scope_ / std::string(key), *n, "a frame", {"style", "color", "thickness"});
  const JsonMember& style = f.require("style");
  f.expect(style, Type::String, "a frame style name");
  std::optional<FrameStyle> s = parseFrameStyle(style.value.text);
  if (!s) f.scope().fail(style.value.at, "unknown frame style " + inQuotes(style.value.text));
  Frame frame;
  frame.style = *s;
  // Keys that are left out keep the defaults of a new Frame; the style alone has to be given.
  frame.color = f.color("color").value_or(frame.color);
  frame.thickness = f.whole("thickness", 0, kMaxThickness).value_or(frame.thickness);
  return frame;
}

std::optional<Font> Fields::font(std::string_view key, const Font& base) const {
  const JsonNode* n = object(key);
  if (!n) return std::nullopt;
  Fields f(scope_ / std::string(key), *n, "a font", {"face", "size", "bold", "emphasis"});
  // Starting from a copy of `base` lets a file change one property: {"bold": true} keeps the base
  // face, size and emphasis.
  Font font = base;
  if (std::optional<std::string> face = f.string("face")) {
    if (face->empty() || face->size() > kMaxNameLength) {
      f.scope().fail(f.find("face")->value.at,
                     "\"face\" must be 1 to " + std::to_string(kMaxNameLength) + " characters long");
    }
    font.face = std::move(*face);
  }
  font.points = f.whole("size", 1, kMaxPoints).value_or(font.points);
  font.bold = f.boolean("bold").value_or(font.bold);
  font.emphasis = f.boolean("emphasis").value_or(font.emphasis);
  return font;
}

std::optional<LineShape> Fields::line(std::string_view key) const {
  const JsonNode* n = object(key);
  if (!n) return std::nullopt;
  Fields f(scope_ / std::string(key), *n, "a line", {"from", "to", "thickness", "color", "arrow"});
  // These two calls make the dereferences below valid, since point() returns an empty optional for
  // an absent key.
  f.require("from");
  f.require("to");
  LineShape line;
  line.from = *f.point("from");
  line.to = *f.point("to");
  line.thickness = f.whole("thickness", 0, kMaxThickness).value_or(line.thickness);
  line.color = f.color("color").value_or(line.color);
  line.arrowAtEnd = f.boolean("arrow").value_or(line.arrowAtEnd);
  return line;
}

// Null means the key is absent; an empty array still gives a node. The node belongs to the
// document.
const JsonNode* Fields::array(std::string_view key) const {
  const JsonMember* m = find(key);
  if (!m) return nullptr;
  expect(*m, Type::Array, "an array");
  return &m->value;
}

const JsonNode* Fields::object(std::string_view key) const {
  const JsonMember* m = find(key);
  if (!m) return nullptr;
  expect(*m, Type::Object, "an object");
  return &m->value;
}

}  // namespace rt::formfile
