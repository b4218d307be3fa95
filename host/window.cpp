/*
 * Joins the renderer to one framed X window: a paint becomes copies into the window's pixmap, and
 * a resize by the person becomes a new application area for the runtime. The constructor sizes and
 * places the window and readies the transfer. paint() then has the renderer draw, fits the window
 * to the image and sends what was renewed, while resized() works the other way, from window pixels
 * back to twips.
 */
#include "host/window.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "host/server_watch.h"
#include "host/x_display.h"
#include "render/chrome.h"
#include "runtime/error.h"
#include "runtime/runtime.h"

namespace host {

Window::Window(XDisplay& display, const std::string& title, const rt::Runtime& runtime, render::Renderer& renderer,
               const render::PixelRect& screen)
    : display_(display), renderer_(renderer), transfer_(display), cursors_(display, renderer.scale()) {
  // The place below centres this size. An image 1000 pixels wide in an area 1920 wide at x 0
  // starts at 460; one 2000 wide would start at -40, which std::max turns into 0.
  const render::PixelRect size = renderer.pixelMap(runtime).rect(render::imageArea(runtime));
  // A window larger than the usable area keeps its title bar on it.
  const render::PixelRect at{screen.x + std::max(0, (screen.w - size.w) / 2),
                             screen.y + std::max(0, (screen.h - size.h) / 2), size.w, size.h};
  window_ = std::make_unique<ImageWindow>(display, WindowStyle{.framed = true, .resizable = true}, title, at);
  // The server attaches the first frame's memory while that frame is painted.
  transfer_.prepare({0, 0, size.w, size.h});
  // A new application window is where the person types next.
  window_->takeKeyboard();
}

void Window::paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) {
  renderer_.paint(runtime, dirty);
  // Begins after the drawing, so that the watch covers the exchange with the server and not the
  // renderer's own work.
  ServerWatch watch(display_);
  if (renderer_.painted().empty() || !renderer_.pixels()) return;
  const render::PixelRect& at = window_->at();
  if (at.w != renderer_.width() || at.h != renderer_.height())
    window_->place({at.x, at.y, renderer_.width(), renderer_.height()});
  const render::PixelRect whole{0, 0, renderer_.width(), renderer_.height()};
  // A stale pixmap has to be filled whole, as the renewed areas alone would leave old content
  // around them.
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
  // sync() bounds the wait, and after it the reply is read without blocking. When it fails, the
  // window's last recorded place has to do.
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
      display_.sync() ? xcb_translate_coordinates_reply(c, asked, nullptr) : nullptr, std::free);
  if (!at) return {window_->at().x, window_->at().y};
  return {at->dst_x, at->dst_y};
}

void Window::resized(rt::Runtime& runtime, xcb_window_t window, int w, int h) {
  // A notice that only echoes the size paint() gave the window ends here, so the two cannot set
  // each other off.
  if (window != window_->id() || (w == renderer_.width() && h == renderer_.height())) return;
  // The person sized the window: the application area follows, above the status line.
  window_->resizedTo(w, h);
  const rt::Rect app = runtime.application();
  auto twips = [&](int pixels) { return pixels * render::TwipsPerPixel / renderer_.scale(); };
  const int height = std::max(render::TwipsPerPixel, twips(h) - rt::Runtime::StatusLineHeight);
  try {
    runtime.setApplication({app.x, app.y, std::max(render::TwipsPerPixel, twips(w)), height});
  } catch (const rt::Error&) {
    // Larger than an image may be: the area stays, and the window shows it.
  }
}

bool Window::closeRequested(rt::Runtime&, xcb_window_t) { return true; }

void Window::mapped(xcb_window_t window) {
  if (window != window_->id()) return;
  window_->mapped();
}

void Window::setPointer(rt::MouseShape shape) {
  // shape_ starts out empty, so the first call sets a cursor whatever the shape.
  if (shape_ == shape) return;
  shape_ = shape;
  window_->setCursor(cursors_.cursor(shape));
}

}  // namespace host
