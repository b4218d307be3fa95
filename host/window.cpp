#include "host/window.h"

#include "host/video.h"

namespace host {

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, std::string& whyNot) {
  if (!startVideo(whyNot)) return nullptr;
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (w->window_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (!w->renderer_ || !w->fitTexture(width, height)) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  w->cursors_ = std::make_unique<Cursors>();
  SDL_StartTextInput();
  return w;
}

Window::~Window() {
  cursors_.reset();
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

void Window::setPointer(rt::MouseShape shape) { cursors_->set(shape); }

}  // namespace host
