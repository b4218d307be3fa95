#pragma once
// An RGB colour, the named colours of the forms, and their text form ("Gray" or "R,G,B").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Color, Color) = default;
};

inline constexpr Color Gray{192, 192, 192};
inline constexpr Color White{255, 255, 255};
inline constexpr Color Black{0, 0, 0};
inline constexpr Color DarkGray{128, 128, 128};

// "Gray", "White", "Black" (any case) or "R,G,B" with each part 0..255; nullopt otherwise.
std::optional<Color> parseColor(std::string_view text);
// The name for the three named colours, "R,G,B" for every other.
std::string colorText(Color c);

}  // namespace rt
