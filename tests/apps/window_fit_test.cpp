// The application window's size and scale: it holds its forms, and never opens larger
// than the usable area of its monitor.

#include "apps/window_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The demo form's window as it opens: (500, 200), 9485 x 6290 twips with its title bar.
constexpr rt::Rect Demo{500, 200, 9485, 6290};

TEST(WindowFit, HoldsTheFormsWithTheirMarginOnEverySide) {
  const apps::WindowFit fit = apps::fitApplication(Demo, {1920, 1080}, 1);
  // 500 + 9485 + 500 = 10485 and 200 + 6290 + 200 = 6690, whole pixels at either scale.
  EXPECT_EQ(fit.application, (rt::Size{10485, 6690}));
  EXPECT_EQ(fit.scale, 1);
  EXPECT_EQ(fit.note, "");
}

TEST(WindowFit, TakesTheLargestScaleThatFitsTheUsableArea) {
  struct Row {
    rt::Size usable;
    int wanted, scale;
    bool said;
  };
  for (const Row& r : {Row{{2048, 1536}, 2, 2, false},  // 1414 x 976 with the frame: fits
                       Row{{1280, 800}, 2, 1, true},    // does not: scale 1, said
                       Row{{1280, 800}, 1, 1, false},   //
                       Row{{0, 0}, 2, 2, false}}) {     // unknown: no limit
    const apps::WindowFit fit = apps::fitApplication(Demo, r.usable, r.wanted);
    EXPECT_EQ(fit.scale, r.scale) << r.usable.w << "x" << r.usable.h << " at " << r.wanted;
    EXPECT_EQ(fit.application, (rt::Size{10485, 6690})) << r.usable.w << "x" << r.usable.h;
    EXPECT_EQ(!fit.note.empty(), r.said) << fit.note;
  }
  EXPECT_EQ(apps::fitApplication(Demo, {1280, 800}, 2).note,
            "scale 2 does not fit the usable area 1280x800 (the window needs 1414x976); using scale 1");
}

TEST(WindowFit, WhereNoScaleFitsTheWindowTakesTheUsableArea) {
  const apps::WindowFit fit = apps::fitApplication(Demo, {640, 400}, 2);
  EXPECT_EQ(fit.scale, 1);
  // The client area and the status line, with the frame's room, fill the usable area.
  EXPECT_EQ(fit.application,
            (rt::Size{(640 - apps::FrameAllowance.w) * 15, (400 - apps::FrameAllowance.h) * 15 - 330}));
  EXPECT_NE(fit.note, "");
}

// calpick's windows each on their own: the help form (5625 x 6585 twips, 750 x 878
// pixels at scale 2) and the picker.
TEST(WindowFit, EachWindowOfItsOwnMustFit) {
  const std::vector<rt::Size> windows{{2039, 2309}, {5625, 6585}};
  struct Row {
    rt::Size usable;
    int wanted, scale;
  };
  for (const Row& r : {Row{{1920, 1080}, 2, 2}, Row{{1024, 878}, 2, 2}, Row{{1024, 877}, 2, 1}, Row{{1280, 800}, 2, 1},
                       Row{{300, 200}, 1, 1}, Row{{0, 0}, 2, 2}}) {
    const apps::WindowFit fit = apps::fitEachWindow(windows, r.usable, r.wanted);
    EXPECT_EQ(fit.scale, r.scale) << r.usable.w << "x" << r.usable.h;
    EXPECT_EQ(fit.note.empty(), r.scale == r.wanted) << fit.note;
  }
}

}  // namespace
