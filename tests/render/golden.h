#pragma once
// Golden images for tests of any area: paints the whole application window and compares
// it with tests/golden/<name>.png. A channel may differ by 2 where anti-aliased edges
// round differently; no pixel may differ by more unless a test says why it must.
// Run a test with DP_UPDATE_GOLDEN=1 in the environment to (re)write its goldens.
//
//   render::Renderer renderer;
//   EXPECT_TRUE(golden::matchesGolden(renderer, runtime, "calpick-october"));

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "render/renderer.h"

namespace golden {

struct Tolerance {
  int channel = 2;      // largest difference of one colour channel that counts as equal
  double fraction = 0;  // share of pixels that may differ by more
};

// On a mismatch the message says how many pixels differ, and the painted image and a
// map of the differences are written beside the build as <name>.actual.png and
// <name>.diff.png.
testing::AssertionResult matchesGolden(render::Renderer& renderer, const rt::Runtime& runtime, const std::string& name,
                                       Tolerance tolerance = {});
// The same for an image taken elsewhere (a real window, read from the X server).
testing::AssertionResult matchesGoldenPng(const std::filesystem::path& png, const std::string& name,
                                          Tolerance tolerance = {});

}  // namespace golden
