#pragma once
// Accessibility for a run in a window: from the first frame on, the bridge module
// (a11y/bridge.h) is loaded while assistive technology is on, at once when it is on
// already, else as soon as the session bus says it has come on. Without it the run maps
// none of the accessibility libraries, and without a session bus not even D-Bus; it says
// nothing, unless asked to.
//
//   SOLVANE_ACCESSIBILITY=0   never;  =1  always, without asking the bus;  unset: ask
//   --verbose or SOLVANE_VERBOSE=1   say on stderr why it is on or off

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "runtime/geometry.h"

namespace rt {
class Form;
class Runtime;
}  // namespace rt

namespace apps {

struct AccessibilityModules {
  std::filesystem::path status;
  std::filesystem::path bridge;
};

// While it lives, the run is accessible or waits to become so; it goes before the runtime.
class Accessibility {
 public:
  virtual ~Accessibility() = default;
};

// nullptr when assistive technology is off and cannot come on in this run (no session
// bus, SOLVANE_ACCESSIBILITY=0, a module or the bus that cannot be reached): the program
// runs on. `toScreen` maps screen twips to X screen pixels; `windowTitle`, when set, names
// each form's window as the window host titles it; `statusLine`: the screen shows the
// status line; `rootWindow`: the screen is an X screen, whose root window may say where
// the accessibility bus is (a Wayland one has none).
std::unique_ptr<Accessibility> startAccessibility(rt::Runtime& runtime, const std::string& program,
                                                  std::function<rt::Rect(const rt::Rect&)> toScreen,
                                                  std::function<std::string(const rt::Form&)> windowTitle,
                                                  const AccessibilityModules& modules, bool statusLine, bool rootWindow,
                                                  bool verbose);
// The same on an X screen: the form the library exported before Wayland, kept for the
// programs built on it.
std::unique_ptr<Accessibility> startAccessibility(rt::Runtime& runtime, const std::string& program,
                                                  std::function<rt::Rect(const rt::Rect&)> toScreen,
                                                  std::function<std::string(const rt::Form&)> windowTitle,
                                                  const AccessibilityModules& modules, bool statusLine, bool verbose);

}  // namespace apps
