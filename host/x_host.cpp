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

// The root window's RESOURCE_MANAGER text (the X resource database), or "".
std::string resources(XDisplay& display) {
  xcb_connection_t* c = display.connection();
  const xcb_get_property_cookie_t asked =
      xcb_get_property(c, 0, display.root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20);
  xcb_get_property_reply_t* r = display.sync() ? xcb_get_property_reply(c, asked, nullptr) : nullptr;
  std::string text;
  if (r && r->format == 8)
    text.assign(static_cast<const char*>(xcb_get_property_value(r)),
                static_cast<std::size_t>(xcb_get_property_value_length(r)));
  std::free(r);
  return text;
}

// The one application window showing the renderer's whole image.
class WindowDisplay final : public Display {
 public:
  WindowDisplay(XDisplay& display, const Interrupts& interrupts, const std::string& title, rt::Runtime& runtime,
                render::Renderer& renderer, rt::Clock& clock)
      : window_(display, title, runtime, renderer), input_(display, window_, clock, interrupts) {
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
                 render::Renderer& renderer, rt::Clock& clock)
      : desktop_(display, renderer, std::move(rules)), input_(display, desktop_, clock, interrupts) {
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
    return host::desktopScale(std::getenv("GDK_SCALE"), d ? xftDpiIn(resources(*d)) : std::nullopt);
  }

  rt::Size usableSize() override {
    return usableSizeAt([](XDisplay& d) {
      const render::PixelRect primary = monitors(d).front();
      return PointerAt{primary.x, primary.y};
    });
  }

  rt::Size desktopUsableSize(const DesktopRules& rules) override {
    return usableSizeAt([&rules](XDisplay& d) {
      return anchorPoint(d, rules.overWindow ? windowArea(d, rules.overWindow) : std::nullopt);
    });
  }

  std::unique_ptr<Display> openWindow(const std::string& title, rt::Runtime& runtime, render::Renderer& renderer,
                                      rt::Clock& clock, std::string& whyNot) override {
    XDisplay* d = usable(whyNot);
    if (!d) return nullptr;
    ServerWatch watch(*d);
    return std::make_unique<WindowDisplay>(*d, *interrupts_, title, runtime, renderer, clock);
  }

  std::unique_ptr<Display> openDesktop(DesktopRules rules, rt::Runtime& runtime, render::Renderer& renderer,
                                       rt::Clock& clock, std::string& whyNot) override {
    XDisplay* d = usable(whyNot);
    if (!d) return nullptr;
    ServerWatch watch(*d);
    return std::make_unique<DesktopDisplay>(*d, *interrupts_, std::move(rules), runtime, renderer, clock);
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

  // The usable size of the monitor that holds the point `where` finds; empty without a
  // screen windows can show on.
  rt::Size usableSizeAt(const std::function<PointerAt(XDisplay&)>& where) {
    std::string whyNot;
    XDisplay* d = connect(whyNot);
    if (!d || !d->unusable().empty()) return {};
    const render::PixelRect area = usableArea(*d, where(*d));
    return {area.w, area.h};
  }

  // The connection, when windows can show on its screen. A screen they cannot show on is
  // no missing display: it is an error (rt::Error), with the reason.
  XDisplay* usable(std::string& whyNot) {
    XDisplay* d = connect(whyNot);
    if (d && !d->unusable().empty()) throw rt::Error(d->unusable());
    return d;
  }

  std::unique_ptr<XDisplay> display_;
  std::optional<Interrupts> interrupts_;
  std::string whyNot_;
};

}  // namespace
}  // namespace host

extern "C" host::Host* dp_host_make() { return new host::XHost(); }
