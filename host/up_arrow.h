#pragma once
// The picker's up-arrow pointer, the same on every display system.

#include <array>
#include <string_view>

namespace host {

// The up-arrow pointer, 16 x 16: 'X' black, '.' white, ' ' clear; its hot spot is the tip.
inline constexpr std::array<std::string_view, 16> kUpArrow{{
    "       X        ",
    "      X.X       ",
    "     X...X      ",
    "    X.....X     ",
    "   X.......X    ",
    "  XXXX...XXXX   ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     XXXXX      ",
    "                ",
}};
inline constexpr int kHotX = 7, kHotY = 0;

}  // namespace host
