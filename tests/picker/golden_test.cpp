// The picker as painted: as laid out (1 October 1994), and as a request shows it.

#include <gtest/gtest.h>

#include "golden.h"
#include "picker/library.h"
#include "render/renderer.h"
#include "runtime/runtime.h"

namespace {

class PickerGolden : public ::testing::Test {
 protected:
  PickerGolden() {
    runtime.setScreen(&renderer);
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    // An application window just larger than the picker keeps the image about it.
    runtime.setApplication({0, 0, 2700, 2700});
    picker::registerLibrary(runtime);
    picker = &runtime.open("Calpick");
  }
  ~PickerGolden() override { runtime.setScreen(nullptr); }

  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  render::Renderer renderer;
  rt::Form* picker;
};

TEST_F(PickerGolden, AsLaidOut) {
  picker->show();
  runtime.sleep();
  EXPECT_TRUE(golden::matchesGolden(renderer, runtime, "calpick-stored"));
}

TEST_F(PickerGolden, AfterStartDate) {
  runtime.pointerTo({300, 200});
  picker->call("StartDate", {rt::Date::parse("2/15/1996")});
  runtime.advanceTo(100);  // past the delayed second fill
  EXPECT_TRUE(golden::matchesGolden(renderer, runtime, "calpick-start-2-15-1996"));
}

}  // namespace
