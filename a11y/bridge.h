#pragma once
// Accessibility as the launcher sees it. Two modules of their own, so that a run without
// assistive technology maps none of their libraries: dp_a11y_probe asks the session's
// accessibility bus whether assistive technology is on (D-Bus only), and dp_a11y, loaded
// only when it is, shows the runtime's forms to it through ATK and the AT-SPI bridge.
// No ATK, GLib or D-Bus header may appear here.

#include <functional>
#include <string>

#include "runtime/geometry.h"

namespace rt {
class Form;
class Runtime;
}  // namespace rt

namespace a11y {

struct Setup {
  // The program's name, as assistive technology lists the application.
  std::string application;
  // Screen twips to pixels of the X screen.
  std::function<rt::Rect(const rt::Rect&)> toScreen;
  // The title of a form's window; unset: the form's own.
  std::function<std::string(const rt::Form&)> windowTitle;
  // Messages of the libraries underneath go to stderr, not only into `whyNot`.
  bool verbose = false;
};

// While it lives, the runtime's forms are on the accessibility bus; it is the runtime's
// attendant (rt::Attendant) and must go before the runtime does.
class Bridge {
 public:
  virtual ~Bridge() = default;
};

inline constexpr char ProbeEntryPoint[] = "dp_a11y_probe";
inline constexpr char BridgeEntryPoint[] = "dp_a11y_start";

}  // namespace a11y

// The probe's one entry point: whether assistive technology is on, with the reason either
// way in `why`. Never starts a bus: without DBUS_SESSION_BUS_ADDRESS it answers no.
extern "C" __attribute__((visibility("default"))) bool dp_a11y_probe(std::string& why);
// The bridge's one entry point: nullptr with the reason in `whyNot` when the accessibility
// bus cannot be reached; the caller owns the bridge.
extern "C" __attribute__((visibility("default"))) a11y::Bridge* dp_a11y_start(rt::Runtime& runtime, a11y::Setup setup,
                                                                              std::string& whyNot);
