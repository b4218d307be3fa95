// The picker as painted: as laid out (1 October 1994), and as a request shows it, in
// English and in other languages.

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

// Days marked with a text, at both scales: the mark on the 14th and on the highlighted
// 15th, whose text shows in the bubble below it.
class PickerGoldenMarked : public ::testing::TestWithParam<int> {
 protected:
  PickerGoldenMarked() {
    runtime.setScreen(&renderer);
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    runtime.setApplication({0, 0, 2700, 3300});
    picker::registerLibrary(runtime);
    picker = &runtime.open("Calpick");
  }
  ~PickerGoldenMarked() override { runtime.setScreen(nullptr); }

  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  render::Renderer renderer{GetParam()};
  rt::Form* picker = nullptr;
};

TEST_P(PickerGoldenMarked, AfterStartDate) {
  picker->call("MarkDay", {rt::Date::parse("2/14/1996"), rt::Value(std::string("Valentine's Day"))});
  picker->call("MarkDay", {rt::Date::parse("2/15/1996"), rt::Value(std::string("Rent"))});
  runtime.pointerTo({300, 200});
  picker->call("StartDate", {rt::Date::parse("2/15/1996")});
  runtime.advanceTo(100);
  EXPECT_TRUE(golden::matchesGolden(renderer, runtime, GetParam() == 1 ? "calpick-marked" : "calpick-marked-x2"));
}

// The highlighted marked day at the area's right and bottom edges: its bubble lies whole
// inside the area, above the day rather than over it.
TEST_P(PickerGoldenMarked, AtTheAreasEdgeTheBubbleLiesWholeInsideAboveTheDay) {
  picker->call("MarkDay", {rt::Date::parse("2/29/1996"), rt::Value(std::string("A leap day to remember"))});
  runtime.pointerTo({300, 200});
  picker->call("StartDate", {rt::Date::parse("2/29/1996")});
  runtime.advanceTo(100);
  ASSERT_EQ(runtime.bubble(), "A leap day to remember");
  // February 1996 starts on a Thursday: the 29th is in the cell 33.
  const rt::Rect day = picker->get("#s33").screenRect();
  ASSERT_EQ(runtime.bubbleAt().x, day.x);
  runtime.setApplication({0, 0, day.right() + 60, day.bottom() + 60});
  runtime.sleep();
  const render::PixelMap px = renderer.pixelMap(runtime);
  const render::PixelRect box = *renderer.bubbleBox(runtime);
  const render::PixelRect area = px.rect(runtime.application());
  EXPECT_EQ(box.intersected(area), box);
  EXPECT_EQ(box.right(), area.right());
  EXPECT_LE(box.bottom(), px.rect(day).y) << "over the day";
}

INSTANTIATE_TEST_SUITE_P(Scales, PickerGoldenMarked, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

}  // namespace

// In other languages: German is Monday first; Japanese and Arabic take their glyphs from
// the fallback faces the test's fontconfig set-up names; Arabic reads from the right and
// its week starts on Saturday, and runs from the right, as Hebrew's does. A request for 15 February 1996 in each.
class PickerGoldenInLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(PickerGoldenInLocale, AfterStartDate) {
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  render::Renderer renderer;
  runtime.setScreen(&renderer);
  runtime.setWorkingDirectory(DP_FORMS_DIR);
  runtime.setApplication({0, 0, 2700, 2700});
  runtime.setCalendarNames(rt::CalendarNames::of(std::string(GetParam()) + ".UTF-8"));
  picker::registerLibrary(runtime);
  rt::Form& picker = runtime.open("Calpick");
  runtime.pointerTo({300, 200});
  picker.call("StartDate", {rt::Date::parse("2/15/1996")});
  runtime.advanceTo(100);
  EXPECT_TRUE(golden::matchesGolden(renderer, runtime, std::string("calpick-") + GetParam()));
  runtime.setScreen(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Locales, PickerGoldenInLocale, ::testing::Values("de_DE", "ja_JP", "ar_EG", "he_IL"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// With week numbers, at both scales: January 2022, whose first row holds the last days
// of 2021 in week 1 and whose sixth row holds two days.
class PickerGoldenWeeks : public ::testing::TestWithParam<int> {};

TEST_P(PickerGoldenWeeks, AfterStartDate) {
  const int scale = GetParam();
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  render::Renderer renderer(scale);
  runtime.setScreen(&renderer);
  runtime.setWorkingDirectory(DP_FORMS_DIR);
  runtime.setApplication({0, 0, 2700, 2700});
  picker::registerLibrary(runtime);
  rt::Form& picker = runtime.open("Calpick");
  picker.call("ShowWeeks", {true});
  runtime.pointerTo({300, 200});
  picker.call("StartDate", {rt::Date::parse("1/15/2022")});
  runtime.advanceTo(100);
  EXPECT_TRUE(golden::matchesGolden(renderer, runtime, scale == 1 ? "calpick-weeks" : "calpick-weeks-x2"));
  runtime.setScreen(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scales, PickerGoldenWeeks, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });
