// The demo window on each of its pages, and page 3 scrolled to the end of its text.

#include <cstdlib>

#include "demo_fixture.h"
#include "golden.h"
#include "render/renderer.h"

namespace demotest {
namespace {

class DemoGolden : public DemoTest {
 protected:
  DemoGolden() { runtime.setScreen(&renderer); }
  ~DemoGolden() override { runtime.setScreen(nullptr); }
  render::Renderer renderer;
};

TEST_F(DemoGolden, EachPage) {
  for (int n : {1, 2, 3, 4}) {
    click(obj("IDX" + std::to_string(n)));
    EXPECT_TRUE(golden::matchesGolden(renderer, runtime, "calshow-page" + std::to_string(n)));
  }
}

// The comparison is exact enough to see one letter: "New featurex" is 28 pixels.
TEST_F(DemoGolden, OneLetterChangedInATabLabelFailsTheGolden) {
  if (std::getenv("DP_UPDATE_GOLDEN")) GTEST_SKIP() << "would write the changed label into the golden";
  click(obj("IDX1"));
  obj("IDT3").setText("New featurex");
  EXPECT_FALSE(golden::matchesGolden(renderer, runtime, "calshow-page1"));
}

// The key reference runs past the bottom of its object; the wheel brings its end into view.
TEST_F(DemoGolden, PageThreeScrolledToItsEnd) {
  click(obj("IDX3"));
  rt::Object& text = obj("#Text55");
  runtime.pointerTo(centre(text));
  for (int i = 0; i < 40; ++i) runtime.wheel(-1);
  EXPECT_GT(text.scrollY(), 0);
  EXPECT_TRUE(golden::matchesGolden(renderer, runtime, "calshow-page3-end"));
}

}  // namespace
}  // namespace demotest
