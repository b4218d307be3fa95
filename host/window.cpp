#include "host/window.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "host/screen_geometry.h"
#include "host/server_watch.h"
#include "host/x_display.h"
#include "render/chrome.h"

namespace host {

Window::Window(XDisplay& display, const std::string& title, const rt::Runtime& runtime, render::Renderer& renderer)
    : display_(display), renderer_(renderer), transfer_(display), cursors_(display, renderer.scale()) {
  const render::PixelRect size = renderer.pixelMap(runtime).rect(render::imageArea(runtime));
  const render::PixelRect screen = monitors(display).front();
  // Centred; a window larger than the monitor keeps its title bar on it.
  const render::PixelRect at{screen.x + std::max(0, (screen.w - size.w) / 2),
                             screen.y + std::max(0, (screen.h - size.h) / 2), size.w, size.h};
  window_ = std::make_unique<ImageWindow>(display, WindowStyle{.framed = true}, title, at);
  // A new application window is where the person types next.
  window_->takeKeyboard();
}

void Window::paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) {
  renderer_.paint(runtime, dirty);
  ServerWatch watch(display_);
  if (renderer_.painted().empty() || !renderer_.pixels()) return;
  const render::PixelRect& at = window_->at();
  if (at.w != renderer_.width() || at.h != renderer_.height())
    window_->place({at.x, at.y, renderer_.width(), renderer_.height()});
  const render::PixelRect whole{0, 0, renderer_.width(), renderer_.height()};
  if (window_->stale()) {
    transfer_.put(renderer_, whole, window_->pixmap(), 0, 0);
    window_->show(whole);
  } else {
    for (const auto& area : renderer_.painted()) transfer_.put(renderer_, area, window_->pixmap(), area.x, area.y);
    for (const auto& area : renderer_.painted()) window_->show(area);
  }
  transfer_.finish();
}

rt::Point Window::screenPoint(const rt::Runtime& runtime, xcb_window_t, int x, int y, int, int) const {
  return renderer_.pixelMap(runtime).screenPoint(x, y);
}

rt::Point Window::imageOrigin() const {
  xcb_connection_t* c = display_.connection();
  const xcb_translate_coordinates_cookie_t asked = xcb_translate_coordinates(c, window_->id(), display_.root(), 0, 0);
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
      display_.sync() ? xcb_translate_coordinates_reply(c, asked, nullptr) : nullptr, std::free);
  if (!at) return {window_->at().x, window_->at().y};
  return {at->dst_x, at->dst_y};
}

bool Window::closeRequested(rt::Runtime&, xcb_window_t) { return true; }

void Window::mapped(xcb_window_t window) {
  if (window != window_->id()) return;
  window_->mapped();
}

void Window::setPointer(rt::MouseShape shape) {
  if (shape_ == shape) return;
  shape_ = shape;
  window_->setCursor(cursors_.cursor(shape));
}

}  // namespace host
