// Which window host a run opens its windows with.

#include "apps/backend.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using apps::Backend;

// The path check handed to backendsToTry: it knows one socket path, so the outcome depends on the
// table and not on the machine the test runs on.
bool onlyWayland0(const std::string& path) { return path == "/run/user/1000/wayland-0"; }

TEST(Backend, AskedForAloneElseWaylandFirstWhereACompositorIs) {
  struct Row {
    const char* what;
    std::optional<Backend> asked;
    const char* waylandDisplay;
    const char* runtimeDir;
    // Compared as a vector, so the order counts as well as the members: Wayland must come before
    // X11.
    std::vector<Backend> tried;
  };
  // With no name given, the runtime directory decides: /run/user/1000 leads to the one path the
  // check accepts, /run/user/0 does not.
  const Row rows[] = {
      {"a compositor named", std::nullopt, "wayland-1", nullptr, {Backend::Wayland, Backend::X11}},
      {"one at its usual place", std::nullopt, nullptr, "/run/user/1000", {Backend::Wayland, Backend::X11}},
      {"none there", std::nullopt, nullptr, "/run/user/0", {Backend::X11}},
      {"an empty name is none", std::nullopt, "", nullptr, {Backend::X11}},
      {"X11 asked for on Wayland", Backend::X11, "wayland-1", nullptr, {Backend::X11}},
      {"Wayland asked for without it", Backend::Wayland, nullptr, nullptr, {Backend::Wayland}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(apps::backendsToTry(r.asked, r.waylandDisplay, r.runtimeDir, onlyWayland0), r.tried) << r.what;
}

TEST(Backend, NamesAreX11AndWaylandAlone) {
  EXPECT_EQ(apps::backendNamed("x11", "--backend x11"), Backend::X11);
  EXPECT_EQ(apps::backendNamed("wayland", "--backend wayland"), Backend::Wayland);
  // Caught by hand because the text matters too: the second argument is what the message quotes in
  // front.
  try {
    apps::backendNamed("Wayland", "SOLVANE_BACKEND=Wayland");
    ADD_FAILURE() << "a name in another case was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "SOLVANE_BACKEND=Wayland: the backend is x11 or wayland");
  }
}

}  // namespace
