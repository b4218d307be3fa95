/*
 * Turns prompt markup into plain text plus runs that say which font and colour each stretch has.
 * readMarkup walks the input once, with a stack of open looks whose top applies to the words being
 * added. Entities become their character, and each "<...>" goes to readTag, which pushes a changed
 * copy of the top look or pops it. Anything refused is added as ordinary text, so no input is an
 * error, and a tag left open holds to the end.
 */
#include "apps/calpick_markup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace apps {
namespace {

// What one open tag puts in force; nested tags start from a copy, so closing one brings back the
// look outside it.
struct Look {
  rt::Font font;
  rt::Color color;
};

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kEntities{
    {{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&apos;", "'"}}};

// The size words of the markup, as factors of the base size.
constexpr std::array<std::pair<std::string_view, double>, 7> kSizes{{{"xx-small", 0.58},
                                                                     {"x-small", 0.69},
                                                                     {"small", 0.83},
                                                                     {"medium", 1.0},
                                                                     {"large", 1.2},
                                                                     {"x-large", 1.44},
                                                                     {"xx-large", 1.73}}};

constexpr std::array<std::pair<std::string_view, rt::Color>, 8> kColors{{{"black", {0, 0, 0}},
                                                                         {"white", {255, 255, 255}},
                                                                         {"red", {255, 0, 0}},
                                                                         {"green", {0, 128, 0}},
                                                                         {"blue", {0, 0, 255}},
                                                                         {"yellow", {255, 255, 0}},
                                                                         {"gray", {128, 128, 128}},
                                                                         {"darkred", {139, 0, 0}}}};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#8B0000" gives 8 * 16 + 11 = 139 for red and 0 for the rest. Just the six-digit form is read,
// and names must match in lower case; "#fff" or "Red" yields nullopt, which makes the whole tag
// plain text.
std::optional<rt::Color> colorNamed(std::string_view v) {
  if (v.size() == 7 && v[0] == '#') {
    std::array<int, 3> c{};
    for (std::size_t i = 0; i < 3; ++i) {
      const int hi = hexDigit(v[1 + 2 * i]), lo = hexDigit(v[2 + 2 * i]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c[i] = hi * 16 + lo;
    }
    return rt::Color{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])};
  }
  for (const auto& [name, color] : kColors)
    if (name == v) return color;
  return std::nullopt;
}

// Named sizes scale the base, so they come out the same at any nesting depth, while "larger" and
// "smaller" scale the size in force. With a base of 10, "large" is 12 even inside <big>, but
// "larger" there is 12 * 1.2 = 14.4, rounded to 14.
std::optional<int> pointsFor(std::string_view v, int base, int current) {
  for (const auto& [name, factor] : kSizes)
    if (name == v) return static_cast<int>(std::lround(base * factor));
  if (v == "larger") return static_cast<int>(std::lround(current * 1.2));
  if (v == "smaller") return static_cast<int>(std::lround(current / 1.2));
  // A number is in 1024ths of a point; "12pt" is in points.
  const bool pt = v.ends_with("pt");
  const std::string_view digits = pt ? v.substr(0, v.size() - 2) : v;
  // Seven digits at most keep std::stoi within an int, and the digit check keeps it from throwing.
  if (digits.empty() || digits.size() > 7 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const int n = std::stoi(std::string(digits));
  // Integer division drops the fraction: "10000" gives 9 points. "500" gives 0, which the clamp
  // lifts to 1.
  return std::clamp(pt ? n : n / 1024, 1, 72);
}

// Applies the attributes of a <span ...> to `look`; false when one is not understood.
bool applySpan(std::string_view attributes, Look& look, int baseSize) {
  // Each round takes one key="value" pair and cuts it off the front; nothing but spaces left means
  // success. On failure `look` may already be partly changed, so callers pass a copy they can
  // throw away.
  while (true) {
    const std::size_t name = attributes.find_first_not_of(' ');
    if (name == std::string_view::npos) return true;
    const std::size_t eq = attributes.find('=', name);
    // Also makes sure there is a character after "=" before it is read as the quote.
    if (eq == std::string_view::npos || eq + 1 >= attributes.size()) return false;
    const char quote = attributes[eq + 1];
    if (quote != '"' && quote != '\'') return false;
    const std::size_t close = attributes.find(quote, eq + 2);
    if (close == std::string_view::npos) return false;
    const std::string_view key = attributes.substr(name, eq - name);
    const std::string_view value = attributes.substr(eq + 2, close - eq - 2);
    if (key == "weight" || key == "font_weight") {
      // Any other weight, such as "normal", turns bold off again inside a <b>.
      look.font.bold = value == "bold" || value == "heavy" || value == "ultrabold";
    } else if (key == "size" || key == "font_size") {
      const auto points = pointsFor(value, baseSize, look.font.points);
      if (!points) return false;
      look.font.points = *points;
    } else if (key == "foreground" || key == "fgcolor" || key == "color") {
      const auto color = colorNamed(value);
      if (!color) return false;
      look.color = *color;
    } else if (key == "underline") {
      look.font.emphasis = value != "none";
    } else if (key != "style" && key != "font_style") {  // no italic face: upright
      return false;
    }
    attributes.remove_prefix(close + 1);
  }
}

using Open = std::vector<std::pair<std::string, Look>>;

// Takes the tag between < and > (`tag`) as markup: opens or closes a look. False when it
// is not markup of the tools' kind, or closes another than the last one opened.
bool readTag(std::string_view tag, Open& open, int basePoints) {
  const bool closing = tag.starts_with('/');
  if (closing) tag.remove_prefix(1);
  const std::string_view name = tag.substr(0, tag.find(' '));
  if (closing) {
    // The bottom entry holds the base look and is never popped, so open.back() is valid
    // throughout. In "<b><i>x</b>" the </b> meets an open i, is refused and shows as text.
    if (open.size() <= 1 || open.back().first != name || tag != name) return false;
    open.pop_back();
    return true;
  }
  Look look = open.back().second;
  // Only <span> has attributes.
  if (name == "span" ? !applySpan(tag.substr(name.size()), look, basePoints) : tag != name) return false;
  if (name == "b") {
    look.font.bold = true;
  } else if (name == "u") {
    look.font.emphasis = true;
  } else if (name == "big" || name == "small") {
    look.font.points = static_cast<int>(std::lround(name == "big" ? look.font.points * 1.2 : look.font.points / 1.2));
  } else if (name != "i" && name != "span") {  // no italic face: <i> is upright, as the rest
    return false;
  }
  // Pushed only after every check has passed, so a refused tag leaves the stack as it was.
  open.emplace_back(std::string(name), look);
  return true;
}

}  // namespace

MarkedText readMarkup(std::string_view markup, const rt::Font& base, rt::Color baseColor) {
  MarkedText out;
  Open open{{"", {base, baseColor}}};
  // Text arrives mostly a byte at a time, so a run is extended while the look stays the same: "a
  // &lt; b" ends as one run of length 5. Starts and lengths count bytes of the output text, and
  // the run must be recorded before the words are appended, as its start is the text's size until
  // then.
  auto add = [&](std::string_view words) {
    if (words.empty()) return;
    const Look& look = open.back().second;
    if (!out.runs.empty() && out.runs.back().font == look.font && out.runs.back().color == look.color &&
        out.runs.back().start + out.runs.back().length == out.text.size()) {
      out.runs.back().length += words.size();
    } else {
      out.runs.push_back({out.text.size(), words.size(), look.font, look.color});
    }
    out.text += words;
  };
  for (std::size_t i = 0; i < markup.size();) {
    if (markup[i] == '&') {
      const auto entity = std::find_if(kEntities.begin(), kEntities.end(),
                                       [&](const auto& e) { return markup.substr(i).starts_with(e.first); });
      // The result is not scanned again, so "&amp;lt;" shows as "&lt;" and not as "<".
      if (entity != kEntities.end()) {
        add(entity->second);
        i += entity->first.size();
        continue;
      }
    }
    if (markup[i] == '<') {
      const std::size_t end = markup.find('>', i);
      if (end != std::string_view::npos && readTag(markup.substr(i + 1, end - i - 1), open, base.points)) {
        i = end + 1;
        continue;
      }
    }
    // Only this one character is taken as text after a refusal, so that markup behind it is still
    // found: in "1 < 2 <b>x</b>" the first "<" stays and the x is bold.
    add(markup.substr(i, 1));
    ++i;
  }
  return out;
}

}  // namespace apps
