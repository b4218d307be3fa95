#pragma once
// Accessibility as the launcher sees it. Two modules of their own, so that a run without
// assistive technology maps none of their libraries: dp_a11y_status follows the session's
// accessibility status (the bus's protocol alone, no library), and dp_a11y, loaded only when assistive technology
// is on, shows the runtime's forms to it through ATK and the AT-SPI bridge.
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
  // The screen shows the status line below the application area.
  bool statusLine = true;
  // The screen is an X screen, whose root window may say where the accessibility bus is.
  bool rootWindow = true;
};

// While it lives, the runtime's forms are on the accessibility bus; it is the runtime's
// attendant (rt::Attendant) and must go before the runtime does.
class Bridge {
 public:
  virtual ~Bridge() = default;
};

// The session's accessibility status as the status module follows it: asked when it is
// made, then kept up to date by what the session bus sends, read whenever the descriptor
// is readable. No thread and no timer: nothing happens between two reads.
class StatusWatch {
 public:
  virtual ~StatusWatch() = default;
  // Whether assistive technology is on, as last read, with what said so in `why` (""
  // before the first answer; once read() has failed, why the watching ended).
  virtual bool on(std::string& why) const = 0;
  // The connection to the session bus, to watch for reading.
  virtual int descriptor() const = 0;
  // Reads what has come, never waiting; false once the watching has ended: the session
  // bus gone, the login refused, or the bus breaking its protocol or its bounds.
  virtual bool read() = 0;
};

inline constexpr char StatusEntryPoint[] = "dp_a11y_status";
inline constexpr char BridgeEntryPoint[] = "dp_a11y_start";

}  // namespace a11y

// The status module's one entry point: a watch on the session bus named by
// DBUS_SESSION_BUS_ADDRESS, or nullptr with the reason in `whyNot`; never starts a bus.
// The caller owns the watch.
extern "C" __attribute__((visibility("default"))) a11y::StatusWatch* dp_a11y_status(std::string& whyNot);
// The bridge's one entry point: nullptr with the reason in `whyNot` when the accessibility
// bus cannot be reached; the caller owns the bridge.
extern "C" __attribute__((visibility("default"))) a11y::Bridge* dp_a11y_start(rt::Runtime& runtime, a11y::Setup setup,
                                                                              std::string& whyNot);
