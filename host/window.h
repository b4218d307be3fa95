#pragma once
// The application window: one framed X window showing the renderer's whole image, as
// the runtime's screen. A paint puts only the renewed parts of the image.

#include <memory>
#include <string>

#include "host/cursors.h"
#include "host/image_transfer.h"
#include "host/image_window.h"
#include "host/window_set.h"
#include "render/renderer.h"
#include "runtime/screen.h"

namespace host {

class XDisplay;

class Window final : public rt::Screen, public WindowSet {
 public:
  // A window the size of `runtime`'s image, centred in `usable` (desktop pixels); it
  // appears with its first paint.
  Window(XDisplay& display, const std::string& title, const rt::Runtime& runtime, render::Renderer& renderer,
         const render::PixelRect& usable);

  // rt::Screen
  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) override;
  int contentHeight(const rt::Object& text) const override { return renderer_.contentHeight(text); }
  int scale() const override { return renderer_.scale(); }
  int menuItemWidth(const std::string& item) const override { return renderer_.menuItemWidth(item); }
  void checkApplication(const rt::Rect& app) const override { renderer_.checkApplication(app); }

  // WindowSet
  rt::Point screenPoint(const rt::Runtime& runtime, xcb_window_t window, int x, int y, int rootX,
                        int rootY) const override;
  bool closeRequested(rt::Runtime& runtime, xcb_window_t window) override;
  void mapped(xcb_window_t window) override;
  void resized(rt::Runtime& runtime, xcb_window_t window, int w, int h) override;
  void setPointer(rt::MouseShape shape) override;
  // Asks the server: the window manager may have moved the window.
  rt::Point imageOrigin() const override;

 private:
  XDisplay& display_;
  render::Renderer& renderer_;
  ImageTransfer transfer_;
  std::unique_ptr<ImageWindow> window_;
  Cursors cursors_;
  std::optional<rt::MouseShape> shape_;
};

}  // namespace host
