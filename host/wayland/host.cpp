// The module's entry point: the host on Wayland, which connects once, on first use, and
// opens the application window or the desktop's surface on that connection.

#include <cerrno>
#include <cstdlib>

#include "host/desktop_scale.h"
#include "host/host.h"
#include "host/wayland/connection.h"
#include "host/wayland/desktop.h"
#include "host/wayland/input.h"
#include "host/wayland/window.h"
#include "render/renderer.h"
#include "runtime/runtime.h"

namespace host {
namespace {

// The one application window showing the renderer's whole image.
class WindowDisplay final : public Display {
 public:
  // window_ is declared before input_, which keeps a reference to it: it is built first and
  // destroyed last.
  WindowDisplay(WlConnection& connection, const std::string& title, rt::Runtime& runtime, render::Renderer& renderer,
                rt::Clock& clock)
      : window_(connection, title, title, runtime, renderer), input_(connection, window_, clock, renderer.scale()) {
    runtime.setScreen(&window_);
    runtime.setInput(&input_);
  }
  std::string lost() const override { return input_.lost(); }
  rt::Point imageOrigin() const override { return window_.imageOrigin(); }

 private:
  WlWindow window_;
  WlInput input_;
};

// Ties the desktop's surface to the runtime and to the seat's input; input_ refers to desktop_, so
// the members' order matters here too.
class DesktopDisplay final : public Display {
 public:
  DesktopDisplay(WlConnection& connection, DesktopRules rules, rt::Runtime& runtime, render::Renderer& renderer,
                 rt::Clock& clock)
      : desktop_(connection, renderer, std::move(rules), program_invocation_short_name),
        input_(connection, desktop_, clock, renderer.scale()) {
    // The area and the pointer's place are known once desktop_ is built. The area goes first,
    // since the pointer's place lies inside it.
    runtime.setApplication(desktop_.usableArea());
    runtime.pointerTo(desktop_.pointer());
    runtime.setScreen(&desktop_);
    runtime.setInput(&input_);
  }
  std::string lost() const override { return input_.lost(); }
  rt::Point imageOrigin() const override { return desktop_.imageOrigin(); }

 private:
  WlDesktop desktop_;
  WlInput input_;
};

// Owns the one connection that its displays hold by reference, so a display must be destroyed
// before the host.
class WlHost final : public Host {
 public:
  bool reachable(std::string& whyNot) override { return connect(whyNot) != nullptr; }

  // Works without a connection too: the output's value is then left out, and the reason stays in
  // whyNot_ for a later call to report.
  int desktopScale() override {
    std::string whyNot;
    WlConnection* c = connect(whyNot);
    // An output's scale stands for the dots per inch that X desktops give.
    constexpr double DpiAtScale1 = 96;
    // An output at scale 2 counts as 192 dots per inch.
    return host::desktopScale(std::getenv("GDK_SCALE"),
                              c ? std::optional<double>(c->outputScale() * DpiAtScale1) : std::nullopt);
  }

  std::unique_ptr<Display> openWindow(const std::string& title, rt::Runtime& runtime, render::Renderer& renderer,
                                      rt::Clock& clock, std::string& whyNot) override {
    return open<WindowDisplay>(whyNot, title, runtime, renderer, clock);
  }

  std::unique_ptr<Display> openDesktop(DesktopRules rules, rt::Runtime& runtime, render::Renderer& renderer,
                                       rt::Clock& clock, std::string& whyNot) override {
    return open<DesktopDisplay>(whyNot, std::move(rules), runtime, renderer, clock);
  }

 private:
  // Builds a D from the connection followed by the caller's arguments, in the order of D's
  // constructor.
  template <class D, class... Args>
  std::unique_ptr<Display> open(std::string& whyNot, Args&&... args) {
    WlConnection* c = connect(whyNot);
    if (!c) return nullptr;
    auto display = std::make_unique<D>(*c, std::forward<Args>(args)...);
    // The constructors talk to the compositor and return no error, so a connection lost meanwhile
    // is looked for here; the half-opened display is destroyed on return.
    if (c->lost()) {
      whyNot = c->lostReason();
      return nullptr;
    }
    return display;
  }

  // The connection, made on first use; nullptr with the reason when there is none.
  WlConnection* connect(std::string& whyNot) {
    // A failure is remembered: once whyNot_ has a text, no further attempt is made and later calls
    // get the same reason. A connection that is lost later is kept, not replaced.
    if (!connection_ && whyNot_.empty()) connection_ = WlConnection::open(whyNot_);
    whyNot = whyNot_;
    return connection_.get();
  }

  std::unique_ptr<WlConnection> connection_;
  std::string whyNot_;
};

}  // namespace
}  // namespace host

// The C linkage keeps the name unmangled, so that it can be looked up in the module; the caller
// owns the host returned.
extern "C" host::Host* dp_host_make() { return new host::WlHost(); }
