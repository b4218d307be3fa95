// Where a run's windows open: the monitor under the pointer, cut to the window manager's
// work area unless that area cannot be true.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "host/screen_geometry.h"

namespace {

using render::PixelRect;

struct AreaCase {
  const char* what;
  std::vector<PixelRect> monitors;  // the primary first
  std::optional<PixelRect> workArea;
  host::PointerAt pointer;
  PixelRect usable;
};
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.what; }

class UsableArea : public testing::TestWithParam<AreaCase> {};

TEST_P(UsableArea, IsTheMonitorUnderThePointerCutToTheWorkArea) {
  const AreaCase& c = GetParam();
  const host::ScreenGeometry geometry{c.monitors, c.workArea, c.pointer};
  const PixelRect got = host::usableArea(geometry, c.pointer);
  EXPECT_EQ(got, c.usable) << c.what << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
}

const PixelRect kLeft{0, 0, 1024, 768}, kRight{1024, 0, 1280, 1024};

INSTANTIATE_TEST_SUITE_P(
    Host, UsableArea,
    testing::Values(
        AreaCase{"no work area", {kLeft}, std::nullopt, {10, 10}, kLeft},
        AreaCase{"a top panel", {kLeft}, PixelRect{0, 24, 1024, 744}, {10, 10}, {0, 24, 1024, 744}},
        AreaCase{"the pointer on the second monitor",
                 {kLeft, kRight},
                 PixelRect{0, 24, 2304, 1000},
                 {1500, 500},
                 {1024, 24, 1280, 1000}},
        // In the gap below the smaller monitor: the primary one.
        AreaCase{"the pointer on no monitor", {kLeft, kRight}, std::nullopt, {500, 900}, kLeft},
        AreaCase{"a work area of less than half the width", {kLeft}, PixelRect{0, 0, 400, 768}, {10, 10}, kLeft},
        AreaCase{"a work area beside the monitor", {kLeft}, PixelRect{2000, 0, 100, 100}, {10, 10}, kLeft}));

}  // namespace
