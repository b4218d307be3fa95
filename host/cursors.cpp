#include "host/cursors.h"

#include <array>
#include <string_view>
#include <vector>

namespace host {
namespace {

// The up-arrow pointer, 16 x 16: 'X' black, '.' white, ' ' clear; its hot spot is the tip.
constexpr std::array<std::string_view, 16> kUpArrow{{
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

SDL_Cursor* makeCursor(const std::array<std::string_view, 16>& rows, int hotX, int hotY) {
  // SDL's 1-bit cursors: data 1 + mask 1 is black, data 0 + mask 1 is white.
  std::vector<Uint8> data(2 * 16, 0), mask(2 * 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
      std::size_t i = static_cast<std::size_t>(y * 2 + x / 8);
      if (c != ' ') mask[i] |= bit;
      if (c == 'X') data[i] |= bit;
    }
  return SDL_CreateCursor(data.data(), mask.data(), 16, 16, hotX, hotY);
}

}  // namespace

Cursors::Cursors() : arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)), upArrow_(makeCursor(kUpArrow, 7, 0)) {}

Cursors::~Cursors() {
  if (upArrow_) SDL_FreeCursor(upArrow_);
  if (arrow_) SDL_FreeCursor(arrow_);
}

void Cursors::set(rt::MouseShape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  SDL_Cursor* c = shape == rt::MouseShape::UpArrow ? upArrow_ : arrow_;
  if (c) SDL_SetCursor(c);
}

}  // namespace host
