/*
 * Converts colours to text and back, trying the named table before the numbers both ways, so
 * parseColor reads whatever colorText writes as the same colour.
 */
#include "runtime/color.h"

#include <array>
#include <charconv>

#include "runtime/object.h"

namespace rt {
namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};
constexpr std::array<NamedColor, 3> kNamed{{{"Gray", Gray}, {"White", White}, {"Black", Black}}};

}  // namespace

std::optional<Color> parseColor(std::string_view text) {
  for (const auto& n : kNamed)
    if (sameName(n.name, text)) return n.color;
  Color c;
  std::uint8_t* parts[3] = {&c.r, &c.g, &c.b};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    while (p < end && *p == ' ') ++p;
    int v = -1;
    auto [next, ec] = std::from_chars(p, end, v);
    // The part is read as an int, so "256" or "-1" is refused here instead of wrapping round in a
    // byte.
    if (ec != std::errc() || v < 0 || v > 255) return std::nullopt;
    *parts[i] = static_cast<std::uint8_t>(v);
    p = next;
    while (p < end && *p == ' ') ++p;
    if (i < 2) {
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
  }
  // Anything left over refuses the text: "1,2,3," stops at its last comma.
  if (p != end) return std::nullopt;
  return c;
}

std::string colorText(Color c) {
  for (const auto& n : kNamed)
    if (n.color == c) return std::string(n.name);
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace rt
