/*
 * Builds the two kinds of display a runtime can be shown on and wires each to it. Opening comes
 * first and may fail; only then is a display made, whose constructor hands the runtime a screen to
 * draw on and an input source to wait on. Both are passed by address, so the display has to
 * outlive the runtime's use of them.
 */
#include "host/host.h"

#include "host/desktop.h"
#include "host/sdl_input.h"
#include "host/window.h"
#include "host/window_screen.h"
#include "render/chrome.h"
#include "render/renderer.h"
#include "runtime/runtime.h"

namespace host {
namespace {

// The one application window showing the renderer's whole image.
class WindowDisplay final : public Display {
 public:
  // The parameter is empty once moved from, so the screen and the input are built from the member
  // instead.
  WindowDisplay(std::unique_ptr<Window> window, rt::Runtime& runtime, render::Renderer& renderer, rt::Clock& clock)
      : window_(std::move(window)), screen_(renderer, *window_), input_(*window_, renderer, clock) {
    runtime.setScreen(&screen_);
    runtime.setInput(&input_);
  }

 private:
  // Declared first so that it is destroyed last: the two members below are built on references to
  // this window.
  std::unique_ptr<Window> window_;
  WindowScreen screen_;
  SdlInput input_;
};

class DesktopDisplay final : public Display {
 public:
  DesktopDisplay(std::unique_ptr<Desktop> desktop, rt::Runtime& runtime, rt::Clock& clock)
      : desktop_(std::move(desktop)), input_(*desktop_, clock) {
    // The usable area and the pointer's position come from the opened desktop and are set before
    // the runtime gets its screen and input.
    runtime.setApplication(desktop_->usableArea());
    runtime.pointerTo(desktop_->pointer());
    runtime.setScreen(desktop_.get());
    runtime.setInput(&input_);
  }

 private:
  std::unique_ptr<Desktop> desktop_;
  SdlInput input_;
};

class SdlHost final : public Host {
 public:
  std::unique_ptr<Display> openWindow(const std::string& title, rt::Runtime& runtime, render::Renderer& renderer,
                                      rt::Clock& clock, std::string& whyNot) override {
    // The window is sized in device pixels: the runtime's image area passed through the renderer's
    // pixel map.
    const render::PixelRect size = renderer.pixelMap(runtime).rect(render::imageArea(runtime));
    std::unique_ptr<Window> window = Window::open(title, size.w, size.h, whyNot);
    if (!window) return nullptr;
    return std::make_unique<WindowDisplay>(std::move(window), runtime, renderer, clock);
  }

  std::unique_ptr<Display> openDesktop(DesktopRules rules, rt::Runtime& runtime, render::Renderer& renderer,
                                       rt::Clock& clock, std::string& whyNot) override {
    std::unique_ptr<Desktop> desktop = Desktop::open(renderer, std::move(rules), whyNot);
    if (!desktop) return nullptr;
    return std::make_unique<DesktopDisplay>(std::move(desktop), runtime, clock);
  }
};

}  // namespace
}  // namespace host

// C linkage keeps the symbol's name unmangled. The caller owns the returned host.
extern "C" host::Host* dp_host_make() { return new host::SdlHost(); }
