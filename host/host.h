#pragma once
// The window host as the executables see it. The host is a module of its own (dp_host)
// that the launcher loads only when a run opens a window, so that a run without one never
// maps SDL and the libraries it brings. No SDL header may appear here.

#include <memory>
#include <string>

#include "host/desktop_rules.h"

namespace render {
class Renderer;
}
namespace rt {
class Clock;
class Runtime;
}  // namespace rt

namespace host {

// The windows a run shows its forms in. While it lives it is the runtime's screen and
// input source: SDL events, timers on `clock`, frames painted by the renderer.
class Display {
 public:
  virtual ~Display() = default;
};

class Host {
 public:
  virtual ~Host() = default;
  // The application window, the size of the renderer's image of `runtime`. nullptr when
  // there is no display, with the reason in `whyNot`.
  virtual std::unique_ptr<Display> openWindow(const std::string& title, rt::Runtime& runtime,
                                              render::Renderer& renderer, rt::Clock& clock, std::string& whyNot) = 0;
  // A window of each form on the desktop (host::Desktop). The runtime's application area
  // becomes the display's usable area, with the pointer where it is.
  virtual std::unique_ptr<Display> openDesktop(DesktopRules rules, rt::Runtime& runtime, render::Renderer& renderer,
                                               rt::Clock& clock, std::string& whyNot) = 0;
};

// The name dlsym finds the module's entry point by.
inline constexpr char EntryPoint[] = "dp_host_make";

}  // namespace host

// The module's one entry point, the one symbol it exports; the caller owns the host.
extern "C" __attribute__((visibility("default"))) host::Host* dp_host_make();
