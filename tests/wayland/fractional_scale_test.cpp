// The buffer and viewport a surface takes for an image at the renderer's scale, on
// outputs of every scale: the image drawn at the next scale up that the renderer has
// (the integer scale the compositor announces for 125 % and 150 % is 2), shown in whole
// units.

#include "host/wayland/fractional_scale.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* output;  // the output's scale, for the reader
  int imageW, imageH, scale;
  bool viewport;
  host::SurfaceScaling expected;
};

TEST(WaylandScale, BuffersAreWholeUnitsAndTheViewportTheirSizeInUnits) {
  for (const Case& c : {
           // Integer outputs, or a compositor without fractional scaling: the buffer scale.
           Case{"100 %", 272, 308, 1, false, {272, 308, 1, 0, 0}},
           Case{"200 %", 544, 616, 2, false, {544, 616, 2, 0, 0}},
           // An odd image at scale 2 grows to whole units rather than stretch.
           Case{"200 %, odd", 545, 617, 2, false, {546, 618, 2, 0, 0}},
           // Fractional outputs get the scale-2 image at buffer scale 1, brought down to
           // the surface's size in units once.
           Case{"125 %", 544, 616, 2, true, {544, 616, 1, 272, 308}},
           Case{"150 %, odd", 545, 617, 2, true, {546, 618, 1, 273, 309}},
           // A scale-1 image (GDK_SCALE=1 or --scale 1) is still shown one pixel a unit.
           Case{"150 %, --scale 1", 272, 308, 1, true, {272, 308, 1, 272, 308}},
           // A surface with nothing to show yet still takes a valid buffer.
           Case{"empty", 0, 0, 2, true, {2, 2, 1, 1, 1}},
       }) {
    EXPECT_EQ(host::surfaceScaling(c.imageW, c.imageH, c.scale, c.viewport), c.expected) << c.output;
  }
}

}  // namespace
