#include "host/window.h"

#include <array>
#include <cstdlib>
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

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, std::string& whyNot) {
  // Without a desktop SDL would fall back to drawing off screen, or on the console.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    whyNot = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy") {
    whyNot = "SDL found no display, only its " + std::string(driver) + " driver";
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (w->window_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (!w->renderer_ || !w->fitTexture(width, height)) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  w->arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  w->upArrow_ = makeCursor(kUpArrow, 7, 0);
  SDL_StartTextInput();
  return w;
}

Window::~Window() {
  if (upArrow_) SDL_FreeCursor(upArrow_);
  if (arrow_) SDL_FreeCursor(arrow_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool Window::fitTexture(int width, int height) {
  if (texture_ && width == textureW_ && height == textureH_) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  // Cairo's ARGB32 in native byte order is SDL's packed ARGB8888.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  textureW_ = width;
  textureH_ = height;
  if (texture_) SDL_SetWindowSize(window_, width, height);
  return texture_ != nullptr;
}

void Window::present(const render::Renderer& renderer) {
  if (renderer.painted().empty() || !renderer.pixels()) return;
  if (!fitTexture(renderer.width(), renderer.height())) return;
  const auto* bytes = reinterpret_cast<const Uint8*>(renderer.pixels());
  for (const auto& r : renderer.painted()) {
    SDL_Rect area{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(texture_, &area, bytes + r.y * renderer.stride() + r.x * 4, renderer.stride());
  }
  refresh();
}

void Window::refresh() {
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void Window::setPointer(rt::MouseShape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  SDL_Cursor* c = shape == rt::MouseShape::UpArrow ? upArrow_ : arrow_;
  if (c) SDL_SetCursor(c);
}

}  // namespace host
