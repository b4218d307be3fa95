/*
 * Translates between object properties and the canonical text that scripts compare. One table
 * gives each property its script name and a kind of value, and the functions that parse names,
 * list them, describe a bad value or rewrite a good one all read that table. canonicalValue
 * handles the script's side and looks at the kind alone, while actualValue reads the live object
 * and switches on the property itself. Both must spell a value identically, so they share helpers
 * such as colorText, frameStyleName and pairText. No state is kept between calls.
 */
#include "runtime/script/properties.h"

#include <array>
#include <charconv>

#include "runtime/color.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"
#include "runtime/script/lookup.h"
#include "runtime/script/runs_text.h"
#include "runtime/style.h"

namespace rt::script {
namespace {

// Several properties can share a kind: position and size are both Pair. A new kind needs its case
// in valueKind and in canonicalValue; without one the latter ends in nullopt and refuses whatever
// the script expects.
enum class ValueKind {
  Text,
  Bool,
  Colour,
  ColourOrNone,
  FrameStyleName,
  FontStyleName,
  Points,
  AlignName,
  RunList,
  Pair
};

struct PropertyEntry {
  std::string_view name;
  Property property;
  ValueKind kind;
};

// In the order of Property, so that a property indexes its entry.
constexpr std::array<PropertyEntry, 16> kProperties{{
    {"text", Property::Text, ValueKind::Text},
    {"value", Property::Value, ValueKind::Text},
    {"visible", Property::Visible, ValueKind::Bool},
    {"fill", Property::Fill, ValueKind::ColourOrNone},
    {"frame.style", Property::FrameStyle, ValueKind::FrameStyleName},
    {"frame.color", Property::FrameColor, ValueKind::Colour},
    {"font.color", Property::FontColor, ValueKind::Colour},
    {"font.style", Property::FontStyle, ValueKind::FontStyleName},
    {"font.face", Property::FontFace, ValueKind::Text},
    {"font.size", Property::FontSize, ValueKind::Points},
    {"align", Property::Align, ValueKind::AlignName},
    {"runs", Property::Runs, ValueKind::RunList},
    {"position", Property::Position, ValueKind::Pair},
    {"size", Property::Size, ValueKind::Pair},
    {"title", Property::Title, ValueKind::Text},
    {"focus", Property::Focus, ValueKind::Bool},
}};

// Checked at compile time because entry() indexes without searching. The loop walks the table, not
// the enum, so a property added after Focus needs its row here as well.
constexpr bool tableFollowsEnum() {
  for (std::size_t i = 0; i < kProperties.size(); ++i)
    if (static_cast<std::size_t>(kProperties[i].property) != i) return false;
  return true;
}
static_assert(tableFollowsEnum(), "kProperties must list the properties in the order of Property");

// Relies on the order asserted above; p must be one of the enumerators.
const PropertyEntry& entry(Property p) { return kProperties[static_cast<std::size_t>(p)]; }

std::string boolText(bool b) { return b ? "true" : "false"; }
// No space after the comma, so a script's "3, 4" and an object's 3 and 4 both come out as "3,4".
std::string pairText(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

// Drops spaces on both sides, then wants nothing but digits with an optional minus: " 12 " gives
// 12, while "12pt", "+5", an empty text and a number too large for int give nullopt.
std::optional<int> wholeNumber(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  int n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // from_chars succeeds on "12pt" and merely stops at the "p", so the end has to be compared too.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return n;
}

// Compares addresses, so a child that happens to share the root's name does not count as the
// form's own object.
bool isFormObject(const Object& o) { return &o == &o.form().root(); }

}  // namespace

std::optional<Property> parseProperty(std::string_view name) {
  for (const auto& e : kProperties)
    if (sameName(e.name, name)) return e.property;
  return std::nullopt;
}

std::string_view propertyName(Property p) { return entry(p).name; }

std::string propertyNames() {
  std::string names;
  // The separator depends on the list being empty, so none is put before the first name.
  for (const auto& e : kProperties) names += (names.empty() ? "" : ", ") + std::string(e.name);
  return names;
}

std::string_view valueKind(Property p) {
  switch (entry(p).kind) {
    case ValueKind::Text: return "any text";
    case ValueKind::Bool: return "true or false";
    case ValueKind::Colour: return "Gray, White, Black or R,G,B";
    case ValueKind::ColourOrNone: return "Gray, White, Black, R,G,B or none";
    case ValueKind::FrameStyleName: return "a frame style such as SolidFrame";
    case ValueKind::FontStyleName: return "bold or normal";
    case ValueKind::Points: return "a whole number of points";
    case ValueKind::AlignName: return "left, center or right";
    case ValueKind::RunList: return "none, or runs such as \"Oct\" Arial 8 bold Black; \" 1994\" Arial 8 normal Gray";
    case ValueKind::Pair: return "X,Y";
  }
  return "";
}

// The result must match actualValue letter for letter. Words are matched in any case and returned
// in one spelling, while plain text is returned untouched, so its case and spaces count in the
// comparison.
std::optional<std::string> canonicalValue(Property p, std::string_view text) {
  switch (entry(p).kind) {
    case ValueKind::Text: return std::string(text);
    case ValueKind::Bool:
      if (sameName(text, "true")) return "true";
      if (sameName(text, "false")) return "false";
      return std::nullopt;
    case ValueKind::ColourOrNone:
      if (sameName(text, "none")) return "none";
      // Only "none" sets the two colour kinds apart; any other text is read as a colour below.
      [[fallthrough]];
    case ValueKind::Colour:
      if (auto c = parseColor(text)) return colorText(*c);
      return std::nullopt;
    case ValueKind::FrameStyleName:
      if (auto s = parseFrameStyle(text)) return std::string(frameStyleName(*s));
      return std::nullopt;
    case ValueKind::FontStyleName:
      if (sameName(text, "bold")) return "bold";
      if (sameName(text, "normal")) return "normal";
      return std::nullopt;
    case ValueKind::Points:
      // Going through int and back turns "08" into "8", which is how actualValue prints the size.
      if (auto n = wholeNumber(text)) return std::to_string(*n);
      return std::nullopt;
    case ValueKind::AlignName:
      if (sameName(text, "left")) return "left";
      if (sameName(text, "center")) return "center";
      if (sameName(text, "right")) return "right";
      return std::nullopt;
    case ValueKind::RunList: return canonicalRuns(text);
    case ValueKind::Pair: {
      // Splits at the first comma. "1,2,3" leaves "2,3" for the second number, which wholeNumber
      // refuses.
      auto comma = text.find(',');
      if (comma == std::string_view::npos) return std::nullopt;
      auto a = wholeNumber(text.substr(0, comma));
      auto b = wholeNumber(text.substr(comma + 1));
      if (!a || !b) return std::nullopt;
      return pairText(*a, *b);
    }
  }
  return std::nullopt;
}

std::string actualValue(Property p, const Object& o) {
  const Form& form = o.form();
  const bool window = isFormObject(o);
  switch (p) {
    case Property::Text: return o.text();
    case Property::Value: return valueText(o.value());
    case Property::Visible: return boolText(window ? form.visible() : o.visible());
    case Property::Fill: return o.fill() ? colorText(*o.fill()) : "none";
    case Property::FrameStyle: return std::string(frameStyleName(o.frame().style));
    case Property::FrameColor: return colorText(o.frame().color);
    case Property::FontColor: return colorText(o.fontColor());
    case Property::FontStyle: return o.font().bold ? "bold" : "normal";
    case Property::FontFace: return o.font().face;
    case Property::FontSize: return std::to_string(o.font().points);
    case Property::Align: return std::string(alignName(o.align()));
    case Property::Runs: return runsText(o);
    case Property::Position: {
      // One rectangle of the form answers both questions about a window: its origin here, its size
      // in the next case.
      Point at = window ? form.position().origin() : o.position();
      return pairText(at.x, at.y);
    }
    case Property::Size: {
      Size s = window ? form.position().size() : o.size();
      return pairText(s.w, s.h);
    }
    case Property::Title:
      // Throwing keeps a title asked of an ordinary object from being compared as if it were an
      // empty one.
      if (!window) throw Error(o, "title belongs to the form's own object \"" + form.root().name() + "\"");
      return form.title();
    // A window has the focus when its form is the runtime's active one. Any other object has it
    // when its own form points at it, even while another form is active.
    case Property::Focus: return boolText(window ? form.runtime().activeForm() == &form : form.focus() == &o);
  }
  return "";
}

}  // namespace rt::script
