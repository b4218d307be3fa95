// The module's entry point: the host on X11, which connects once, on first use, and
// opens the application window or the desktop's windows on that connection.

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "host/desktop.h"
#include "host/desktop_scale.h"
#include "host/host.h"
#include "host/interrupts.h"
#include "host/screen_geometry.h"
#include "host/server_watch.h"
#include "host/window.h"
#include "host/x_display.h"
#include "host/x_input.h"
#include "render/renderer.h"
#include "runtime/error.h"
#include "runtime/runtime.h"

namespace host {
namespace {

// The one application window showing the renderer's whole image.
class WindowDisplay final : public Display {
 public:
  WindowDisplay(XDisplay& display, const Interrupts& interrupts, const std::string& title, rt::Runtime& runtime,
                render::Renderer& renderer, rt::Clock& clock, const render::PixelRect& usable)
      : window_(display, title, runtime, renderer, usable), input_(display, window_, clock, interrupts) {
    runtime.setScreen(&window_);
    runtime.setInput(&input_);
  }
  std::string lost() const override { return input_.lost(); }
  rt::Point imageOrigin() const override { return window_.imageOrigin(); }

 private:
  Window window_;
  XInput input_;
};

class DesktopDisplay final : public Display {
 public:
  DesktopDisplay(XDisplay& display, const Interrupts& interrupts, DesktopRules rules, rt::Runtime& runtime,
                 render::Renderer& renderer, rt::Clock& clock, const ScreenGeometry& geometry)
      : desktop_(display, renderer, std::move(rules), geometry), input_(display, desktop_, clock, interrupts) {
    runtime.setApplication(desktop_.usableArea());
    runtime.pointerTo(desktop_.pointer());
    runtime.setScreen(&desktop_);
    runtime.setInput(&input_);
  }
  std::string lost() const override { return input_.lost(); }
  rt::Point imageOrigin() const override { return desktop_.imageOrigin(); }

 private:
  Desktop desktop_;
  XInput input_;
};

class XHost final : public Host {
 public:
  bool reachable(std::string& whyNot) override { return connect(whyNot) != nullptr; }

  int desktopScale() override {
    std::string whyNot;
    XDisplay* d = connect(whyNot);
    return host::desktopScale(std::getenv("GDK_SCALE"), d ? xftDpiIn(d->resources()) : std::nullopt);
  }

  rt::Size usableSize() override {
    return usableSizeOf([&](XDisplay& d) { return primaryUsableArea(d); });
  }

  rt::Size desktopUsableSize(const DesktopRules& rules) override {
    return usableSizeOf([&](XDisplay& d) { return desktopUsableArea(d, rules); });
  }

  std::unique_ptr<Display> openWindow(const std::string& title, rt::Runtime& runtime, render::Renderer& renderer,
                                      rt::Clock& clock, std::string& whyNot) override {
    XDisplay* d = usable(whyNot);
    if (!d) return nullptr;
    ServerWatch watch(*d);
    return std::make_unique<WindowDisplay>(*d, *interrupts_, title, runtime, renderer, clock, primaryUsableArea(*d));
  }

  std::unique_ptr<Display> openDesktop(DesktopRules rules, rt::Runtime& runtime, render::Renderer& renderer,
                                       rt::Clock& clock, std::string& whyNot) override {
    XDisplay* d = usable(whyNot);
    if (!d) return nullptr;
    ServerWatch watch(*d);
    return std::make_unique<DesktopDisplay>(*d, *interrupts_, std::move(rules), runtime, renderer, clock, geometry(*d));
  }

 private:
  // The connection, made on first use; nullptr with the reason when there is none.
  XDisplay* connect(std::string& whyNot) {
    if (!display_ && whyNot_.empty()) {
      display_ = XDisplay::open(whyNot_);
      // From now on a signal also ends a wait for the server.
      if (display_) interrupts_.emplace(xcb_get_file_descriptor(display_->connection()));
    }
    whyNot = whyNot_;
    return display_.get();
  }

  // The size of the usable area `area` finds; empty without a screen windows can show on.
  rt::Size usableSizeOf(const std::function<render::PixelRect(XDisplay&)>& area) {
    std::string whyNot;
    XDisplay* d = connect(whyNot);
    if (!d || !d->unusable().empty()) return {};
    const render::PixelRect found = area(*d);
    return {found.w, found.h};
  }

  // The connection, when windows can show on its screen. A screen they cannot show on is
  // no missing display: it is an error (rt::Error), with the reason.
  XDisplay* usable(std::string& whyNot) {
    XDisplay* d = connect(whyNot);
    if (d && !d->unusable().empty()) throw rt::Error(d->unusable());
    return d;
  }

  // The desktop as the run found it, read once: the size a run fits its windows to is the
  // one they open in.
  const ScreenGeometry& geometry(XDisplay& d) {
    if (!geometry_) geometry_ = readScreenGeometry(d);
    return *geometry_;
  }
  // Where the application window opens: the primary monitor's usable area.
  render::PixelRect primaryUsableArea(XDisplay& d) {
    const ScreenGeometry& g = geometry(d);
    const render::PixelRect& primary = g.monitors.front();
    return usableArea(g, {primary.x, primary.y});
  }
  // Where the desktop's forms open: the usable area of the monitor under the pointer, or
  // under the window `rules` names.
  render::PixelRect desktopUsableArea(XDisplay& d, const DesktopRules& rules) {
    const ScreenGeometry& g = geometry(d);
    return usableArea(g, anchorPoint(g, rules.overWindow ? windowArea(d, rules.overWindow) : std::nullopt));
  }

  std::unique_ptr<XDisplay> display_;
  std::optional<ScreenGeometry> geometry_;
  std::optional<Interrupts> interrupts_;
  std::string whyNot_;
};

}  // namespace
}  // namespace host

extern "C" host::Host* dp_host_make() { return new host::XHost(); }
