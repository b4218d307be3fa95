#include "apps/accessibility.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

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

// Whether assistive technology is on, by the probe module, which is unloaded again: the
// answer is all a run without assistive technology keeps of it.
bool assistiveTechnologyOn(const AccessibilityModules& modules, std::string& why) {
  if (env("SOLVANE_ACCESSIBILITY") == "1") {
    why = "SOLVANE_ACCESSIBILITY=1";
    return true;
  }
  if (env("SOLVANE_ACCESSIBILITY") == "0") {
    why = "SOLVANE_ACCESSIBILITY=0";
    return false;
  }
  // Nothing to ask without a session bus, and nothing must start one.
  if (env("DBUS_SESSION_BUS_ADDRESS").empty()) {
    why = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    return false;
  }
  void* module = nullptr;
  auto probe =
      reinterpret_cast<decltype(&dp_a11y_probe)>(entryPoint(modules.probe, a11y::ProbeEntryPoint, module, why));
  const bool on = probe && probe(why);
  if (module) dlclose(module);
  return on;
}

}  // namespace

std::unique_ptr<a11y::Bridge> startAccessibility(rt::Runtime& runtime, const std::string& program,
                                                 std::function<rt::Rect(const rt::Rect&)> toScreen,
                                                 std::function<std::string(const rt::Form&)> windowTitle,
                                                 const AccessibilityModules& modules, bool verbose) {
  verbose = verbose || env("SOLVANE_VERBOSE") == "1";
  auto say = [&](const std::string& what) {
    if (verbose) std::cerr << program << ": accessibility " << what << std::endl;
  };
  std::string why;
  if (!assistiveTechnologyOn(modules, why)) {
    say("off: " + why);
    return nullptr;
  }
  // The bridge stays loaded to the end: GLib's types cannot be unloaded.
  void* module = nullptr;
  auto start =
      reinterpret_cast<decltype(&dp_a11y_start)>(entryPoint(modules.bridge, a11y::BridgeEntryPoint, module, why));
  a11y::Bridge* bridge =
      start ? start(runtime, {program, std::move(toScreen), std::move(windowTitle), verbose}, why) : nullptr;
  if (!bridge) {
    say("off: " + why);
    return nullptr;
  }
  say("on: " + why);
  return std::unique_ptr<a11y::Bridge>(bridge);
}

}  // namespace apps
