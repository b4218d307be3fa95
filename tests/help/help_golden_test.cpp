// The help form as the user sees it once it has shown itself.

#include <gtest/gtest.h>

#include "golden.h"
#include "help/library.h"
#include "render/renderer.h"
#include "runtime/runtime.h"

namespace {

TEST(HelpGolden, HelpFormOnceShown) {
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer;
  runtime.setScreen(&renderer);
  runtime.setWorkingDirectory(DP_FORMS_DIR);
  help::registerLibrary(runtime);
  runtime.open("Calhint");
  runtime.sleep();
  EXPECT_TRUE(golden::matchesGolden(renderer, runtime, "calhint"));
  runtime.setScreen(nullptr);
}

}  // namespace
