// The help form as the user sees it once it has shown itself.

#include <gtest/gtest.h>

#include "golden.h"
#include "help/library.h"
#include "render/renderer.h"
#include "runtime/runtime.h"

namespace {

// At scale 2 the key reference keeps the columns it has at scale 1.
class HelpGolden : public testing::TestWithParam<int> {};

TEST_P(HelpGolden, HelpFormOnceShown) {
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer(GetParam());
  runtime.setScreen(&renderer);
  runtime.setWorkingDirectory(DP_FORMS_DIR);
  help::registerLibrary(runtime);
  runtime.open("Calhint");
  runtime.sleep();
  EXPECT_TRUE(golden::matchesGolden(renderer, runtime, GetParam() == 1 ? "calhint" : "calhint-x2"));
  runtime.setScreen(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scales, HelpGolden, testing::Values(1, 2));

}  // namespace
