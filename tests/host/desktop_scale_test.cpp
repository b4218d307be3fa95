// The scale a window takes from the desktop: GDK_SCALE first, then the X resources' Xft.dpi.

#include <gtest/gtest.h>

#include <optional>

#include "host/desktop_scale.h"

namespace {

// The two settings a window's scale is worked out from, and the scale expected of them.
struct ScaleCase {
  const char* gdkScale;  // nullptr: unset
  std::optional<double> dpi;
  int scale;
};

class DesktopScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(DesktopScale, FollowsGdkScaleElseXftDpi) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(host::desktopScale(c.gdkScale, c.dpi), c.scale);
}

// The change to 2 comes at 144, one and a half times 96, and 143.9 still gives 1. A GDK_SCALE of 3
// gives 2. The value 2x must be rejected whole: reading just its leading digit would give 2 and
// not the 1 that 96 dpi leads to.
INSTANTIATE_TEST_SUITE_P(Host, DesktopScale,
                         testing::Values(ScaleCase{nullptr, std::nullopt, 1}, ScaleCase{nullptr, 96, 1},
                                         ScaleCase{nullptr, 143.9, 1}, ScaleCase{nullptr, 144, 2},
                                         ScaleCase{nullptr, 192, 2}, ScaleCase{"1", 192, 1}, ScaleCase{"2", 96, 2},
                                         ScaleCase{"3", std::nullopt, 2},
                                         // Not a scale: as if unset.
                                         ScaleCase{"", 192, 2}, ScaleCase{"0", 192, 2}, ScaleCase{"2x", 96, 1},
                                         ScaleCase{"big", 192, 2}));

// A resource text and the dpi it should yield, where nullopt means that no usable value was found.
struct ResourcesCase {
  const char* resources;
  std::optional<double> dpi;
};

class XftDpi : public testing::TestWithParam<ResourcesCase> {};

TEST_P(XftDpi, IsReadFromTheResourceDatabase) { EXPECT_EQ(host::xftDpiIn(GetParam().resources), GetParam().dpi); }

INSTANTIATE_TEST_SUITE_P(Host, XftDpi,
                         testing::Values(ResourcesCase{"", std::nullopt}, ResourcesCase{"Xft.dpi:\t192\n", 192},
                                         ResourcesCase{"Xft.antialias:\t1\nXft.dpi:  144.5\nXft.hinting:\t1\n", 144.5},
                                         ResourcesCase{"Xft.dpi:\t96\nXft.dpi:\t192", 192},
                                         ResourcesCase{"Xft.dpis:\t192\n", std::nullopt},
                                         ResourcesCase{"Xft.dpi:\tlarge\n", std::nullopt},
                                         ResourcesCase{"Xcursor.size:\t48\n", std::nullopt}));

}  // namespace
