#pragma once
// Which window host a run opens its windows with: Wayland where a compositor is named
// (WAYLAND_DISPLAY) or sits at its usual place ($XDG_RUNTIME_DIR/wayland-0), X11 through
// XWayland or an X server after it, or else; `--backend` or SOLVANE_BACKEND decide when a
// person wants one of them alone.

#include <optional>
#include <string>
#include <vector>

namespace apps {

enum class Backend { X11, Wayland };

// The environment variable that means what --backend means.
inline constexpr char BackendVariable[] = "SOLVANE_BACKEND";

// "x11" or "wayland"; throws std::invalid_argument that quotes `said` (the option with
// its value, or the variable's setting).
Backend backendNamed(const std::string& name, const std::string& said);

// The hosts to try, in order: the one asked for alone, else Wayland then X11 where a
// compositor is there, else X11. `waylandDisplay` and `runtimeDir` are the environment's
// (nullptr when unset); `exists` says whether a path is there.
std::vector<Backend> backendsToTry(std::optional<Backend> asked, const char* waylandDisplay, const char* runtimeDir,
                                   bool (*exists)(const std::string& path));

}  // namespace apps
