#pragma once
// Accessibility for a run in a window: after the first frame, asks whether assistive
// technology is on and, when it is, loads the bridge module (a11y/bridge.h). Without it the
// run maps none of the accessibility libraries and says nothing, unless asked to.
//
//   SOLVANE_ACCESSIBILITY=0   never;  =1  always, without asking the bus;  unset: ask
//   --verbose or SOLVANE_VERBOSE=1   say on stderr why it is on or off

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "a11y/bridge.h"
#include "runtime/geometry.h"

namespace rt {
class Form;
class Runtime;
}  // namespace rt

namespace apps {

struct AccessibilityModules {
  std::filesystem::path probe;
  std::filesystem::path bridge;
};

// nullptr when assistive technology is off or cannot be reached; the program runs on.
// `toScreen` maps screen twips to X screen pixels; `windowTitle`, when set, names each
// form's window as the window host titles it.
std::unique_ptr<a11y::Bridge> startAccessibility(rt::Runtime& runtime, const std::string& program,
                                                 std::function<rt::Rect(const rt::Rect&)> toScreen,
                                                 std::function<std::string(const rt::Form&)> windowTitle,
                                                 const AccessibilityModules& modules, bool verbose);

}  // namespace apps
