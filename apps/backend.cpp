/*
 * Turns a backend's name into its value and works out which window hosts to try, from settings the
 * caller passes in.
 */
#include "apps/backend.h"

#include <stdexcept>

namespace apps {

Backend backendNamed(const std::string& name, const std::string& said) {
  if (name == "x11") return Backend::X11;
  if (name == "wayland") return Backend::Wayland;
  throw std::invalid_argument(said + ": the backend is x11 or wayland");
}

std::vector<Backend> backendsToTry(std::optional<Backend> asked, const char* waylandDisplay, const char* runtimeDir,
                                   bool (*exists)(const std::string& path)) {
  if (asked) return {*asked};
  // A variable set to the empty string counts as unset, and exists is called only when
  // waylandDisplay names nothing.
  const bool compositor = (waylandDisplay && *waylandDisplay) ||
                          (runtimeDir && *runtimeDir && exists(std::string(runtimeDir) + "/wayland-0"));
  if (compositor) return {Backend::Wayland, Backend::X11};
  return {Backend::X11};
}

}  // namespace apps
