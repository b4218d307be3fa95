#include "apps/accessibility.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "a11y/bridge.h"
#include "runtime/runtime.h"
#include "runtime/screen.h"

namespace apps {
namespace {

std::string_view env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The entry point `name` of the module `file`, or nullptr with the reason in `whyNot`.
void* entryPoint(const std::filesystem::path& file, const char* name, void*& module, std::string& whyNot) {
  module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = module ? dlsym(module, name) : nullptr;
  if (!entry) whyNot = "cannot load " + file.string() + ": " + dlerror();
  return entry;
}

class Run final : public Accessibility, public rt::Attendant {
 public:
  Run(rt::Runtime& runtime, std::string program, std::function<rt::Rect(const rt::Rect&)> toScreen,
      std::function<std::string(const rt::Form&)> windowTitle, AccessibilityModules modules, bool statusLine,
      bool rootWindow, bool verbose)
      : runtime_(runtime),
        program_(std::move(program)),
        toScreen_(std::move(toScreen)),
        windowTitle_(std::move(windowTitle)),
        modules_(std::move(modules)),
        statusLine_(statusLine),
        rootWindow_(rootWindow),
        verbose_(verbose) {}

  ~Run() override {
    bridge_.reset();
    stopWatching();
  }

  // False when accessibility is off for the rest of the run.
  bool start() {
    if (env("SOLVANE_ACCESSIBILITY") == "1") return startBridge("SOLVANE_ACCESSIBILITY=1");
    if (env("SOLVANE_ACCESSIBILITY") == "0") return off("SOLVANE_ACCESSIBILITY=0");
    // Nothing to ask without a session bus, and nothing must start one.
    if (env("DBUS_SESSION_BUS_ADDRESS").empty()) return off("no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
    // The status module stays loaded to the end: it is a few pages, and the watch it makes
    // is destroyed by its own code, whenever the watching ends.
    std::string why;
    void* module = nullptr;
    auto watch =
        reinterpret_cast<decltype(&dp_a11y_status)>(entryPoint(modules_.status, a11y::StatusEntryPoint, module, why));
    watch_.reset(watch ? watch(why) : nullptr);
    if (!watch_) return off(why);
    // The answer comes as the first thing the watch reads.
    runtime_.setAttendant(this);
    return true;
  }

  // -- rt::Attendant, while watching ------------------------------------------------------
  bool serve(rt::Runtime&) override {
    std::string why;
    if (!watch_->read()) {
      watch_->on(why);
      stopWatching();
      say("off: " + why);
      return false;
    }
    if (!watch_->on(why)) {
      if (!why.empty() && why != said_) say("off: " + why + "; watching for it to come on");
      said_ = why;
      return false;
    }
    // The bridge takes the attendant's place, to be served before the loop waits.
    stopWatching();
    return startBridge(why);
  }
  std::vector<int> descriptors() const override { return {watch_->descriptor()}; }
  std::optional<rt::Millis> timeout(bool watchingDescriptors) const override {
    // Only a source that cannot watch the bus needs waking for it; a late screen reader
    // waits that long at most.
    if (watchingDescriptors) return std::nullopt;
    return 1000;
  }

 private:
  void say(const std::string& what) const {
    if (verbose_) std::cerr << program_ << ": accessibility " << what << std::endl;
  }

  bool off(const std::string& why) const {
    say("off: " + why);
    return false;
  }

  bool startBridge(const std::string& why) {
    // The bridge stays loaded to the end: GLib's types cannot be unloaded.
    void* module = nullptr;
    std::string whyNot;
    auto start =
        reinterpret_cast<decltype(&dp_a11y_start)>(entryPoint(modules_.bridge, a11y::BridgeEntryPoint, module, whyNot));
    bridge_.reset(start
                      ? start(runtime_, {program_, toScreen_, windowTitle_, verbose_, statusLine_, rootWindow_}, whyNot)
                      : nullptr);
    if (!bridge_) return off(whyNot);
    say("on: " + why);
    return true;
  }

  void stopWatching() {
    if (runtime_.attendant() == this) runtime_.setAttendant(nullptr);
    watch_.reset();
  }

  rt::Runtime& runtime_;
  std::string program_;
  std::function<rt::Rect(const rt::Rect&)> toScreen_;
  std::function<std::string(const rt::Form&)> windowTitle_;
  AccessibilityModules modules_;
  bool statusLine_;
  bool rootWindow_;
  bool verbose_;
  std::unique_ptr<a11y::StatusWatch> watch_;
  std::unique_ptr<a11y::Bridge> bridge_;
  std::string said_;  // the last reason given for being off, said once
};

}  // namespace

std::unique_ptr<Accessibility> startAccessibility(rt::Runtime& runtime, const std::string& program,
                                                  std::function<rt::Rect(const rt::Rect&)> toScreen,
                                                  std::function<std::string(const rt::Form&)> windowTitle,
                                                  const AccessibilityModules& modules, bool statusLine, bool rootWindow,
                                                  bool verbose) {
  auto run = std::make_unique<Run>(runtime, program, std::move(toScreen), std::move(windowTitle), modules, statusLine,
                                   rootWindow, verbose || env("SOLVANE_VERBOSE") == "1");
  if (!run->start()) return nullptr;
  return run;
}

std::unique_ptr<Accessibility> startAccessibility(rt::Runtime& runtime, const std::string& program,
                                                  std::function<rt::Rect(const rt::Rect&)> toScreen,
                                                  std::function<std::string(const rt::Form&)> windowTitle,
                                                  const AccessibilityModules& modules, bool statusLine, bool verbose) {
  return startAccessibility(runtime, program, std::move(toScreen), std::move(windowTitle), modules, statusLine, true,
                            verbose);
}

}  // namespace apps
