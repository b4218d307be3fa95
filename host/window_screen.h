#pragma once
// The screen of the interactive runtime: paints with the renderer, then shows the
// renewed part of the image in the window.

#include "host/window.h"
#include "render/renderer.h"
#include "runtime/screen.h"

namespace host {

class WindowScreen final : public rt::Screen {
 public:
  WindowScreen(render::Renderer& renderer, Window& window) : renderer_(renderer), window_(window) {}

  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) override {
    renderer_.paint(runtime, dirty);
    window_.present(renderer_);
  }
  int contentHeight(const rt::Object& text) const override { return renderer_.contentHeight(text); }
  void checkApplication(const rt::Rect& app) const override { renderer_.checkApplication(app); }

 private:
  render::Renderer& renderer_;
  Window& window_;
};

}  // namespace host
