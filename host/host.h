#pragma once
// The window host as the executables see it. Each display system's host is a module of
// its own (dp_host for X11, dp_host_wayland) that the launcher loads only when a run opens
// a window, so that a run without one maps neither's libraries, and a run on one maps
// none of the other's. No X or Wayland header may appear here.

#include <memory>
#include <string>

#include "host/desktop_rules.h"
#include "runtime/geometry.h"

namespace render {
class Renderer;
}
namespace rt {
class Clock;
class Runtime;
}  // namespace rt

namespace host {

// The windows a run shows its forms in. While it lives it is the runtime's screen and
// input source: X events, timers on `clock`, frames painted by the renderer.
class Display {
 public:
  virtual ~Display() = default;
  // Why the session ended early, when the display went away under it; "" otherwise.
  virtual std::string lost() const = 0;
  // Where the renderer's image begins on the screen, in desktop pixels (on Wayland, in
  // its window's, since no client knows where its windows are).
  virtual rt::Point imageOrigin() const = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // Connects to the display system, once; false with the reason when there is none.
  virtual bool reachable(std::string& whyNot) = 0;
  // The scale the desktop asks for (GDK_SCALE, else the X resources' Xft.dpi or the
  // outputs' scale), 1 or 2; 1 without a display.
  virtual int desktopScale() = 0;
  // The usable size (panels and docks left out) of the monitor an application window
  // opens on, in desktop pixels; empty when unknown.
  virtual rt::Size usableSize() { return {}; }
  // The same of the monitor openDesktop's forms open on: the one under the pointer, or
  // under the window `rules` names.
  virtual rt::Size desktopUsableSize(const DesktopRules& rules) {
    (void)rules;
    return usableSize();
  }
  // The application window, the size of the renderer's image of `runtime`. nullptr when
  // there is no display, with the reason in `whyNot`; rt::Error when there is one that
  // cannot show it (a screen of 8-bit colour).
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
