// The picker's mouse controls: day cells, the month and year menus, the arrow bitmaps with
// their repeat and the fills it allows, and the "?" cell.

#include <algorithm>

#include "picker/month_grid.h"
#include "picker_fixture.h"
#include "runtime/constants.h"

namespace picker_testing {
namespace {

using MouseTest = PickerTest;

// [SECTION] Day cells

TEST_F(MouseTest, AClickOnADayHandsItBackAtOnce) {
  rt::Value got = request("2/15/1996", {[this] {
                            runtime.pointerTo(centreOf("#s24"));  // 1 February is in cell 5
                            runtime.mouseButton(true);
                            EXPECT_EQ(cell(24).frame().style, rt::FrameStyle::Inside3DFrame);
                            runtime.mouseButton(false);
                          }});
  EXPECT_EQ(std::get<rt::Date>(got), date("2/20/1996"));
  EXPECT_EQ(cell(24).frame().style, rt::FrameStyle::SolidFrame);
}

TEST_F(MouseTest, ClicksBesideTheDaysSelectNothing) {
  std::vector<std::function<void()>> steps;
  for (const char* name : {"#Text76", "#Box77", "#Box68", "DrgBox", "day1"})
    steps.push_back([this, name] {
      rt::Point p = centreOf(name);
      if (std::string_view(name) == "DrgBox") p = screenAt(name, {1000, 1800});  // right of cell 37
      ASSERT_EQ(runtime.objectAt(p), &obj(name)) << name;
      clickAt(p);
    });
  steps.push_back([this] { key(rt::VK_Return); });
  EXPECT_EQ(std::get<rt::Date>(request("2/15/1996", steps)), date("2/15/1996"));
}

// A press held on a day and released elsewhere accepts nothing, and the cell looks
// unpressed again.
TEST_F(MouseTest, APressReleasedAwayFromTheDayAcceptsNothing) {
  rt::Value got = request("2/15/1996", {[this] {
                                          runtime.pointerTo(centreOf("#s24"));
                                          runtime.mouseButton(true);
                                          runtime.pointerTo(centreOf("#Box77"));
                                          runtime.mouseButton(false);
                                        },
                                        [this] { key(rt::VK_Return); }});
  EXPECT_EQ(std::get<rt::Date>(got), date("2/15/1996"));
  EXPECT_EQ(cell(24).frame().style, rt::FrameStyle::SolidFrame);
}

// [SECTION] Month and year menus

struct MenuCase {
  const char* start;
  const char* pressed;  // the text pressed: a date text or its shadow
  const char* choice;   // "" dismisses the menu (Escape)
  const char* expected;
  int firstCell, days;  // the grid right after the choice
};

class MenuTest : public PickerTest {
 protected:
  // Presses the text, then picks `choice` from the menu it opens; the items it listed.
  std::vector<std::string> choose(const char* pressed, const char* choice) {
    std::string_view name(pressed);
    rt::Point at = name.back() == '1' ? centreOf(pressed) : belowShadow(pressed);
    EXPECT_EQ(runtime.objectAt(at), &obj(pressed));
    std::vector<std::string> items;
    input.then([&](rt::Runtime& r) {
      rt::PopupMenu* m = r.openMenu();
      ASSERT_NE(m, nullptr);
      items = m->items;
      auto it = std::find(items.begin(), items.end(), std::string(choice));
      if (it == items.end()) {
        r.key(testing_support::keyOf(rt::VK_Escape));
        return;
      }
      r.pointerTo(m->itemRect(static_cast<int>(it - items.begin())).origin() + rt::Point{60, 60});
      r.mouseButton(true);
      r.mouseButton(false);
    });
    runtime.pointerTo(at);
    runtime.mouseButton(true);
    runtime.mouseButton(false);
    EXPECT_TRUE(input.empty());
    return items;
  }
};

TEST_F(MenuTest, AChoiceSetsTheDateAndFillsTheGridAtOnce) {
  MenuCase cases[] = {
      {"1/15/1995", "month", "March", "15 Mar 1995", 4, 31},
      {"1/15/1995", "month1", "March", "15 Mar 1995", 4, 31},
      {"1/15/1995", "month", "", "15 Jan 1995", 1, 31},
      // A day the chosen month lacks steps back, as the keys do.
      {"3/31/1995", "month1", "April", "30 Apr 1995", 7, 30},
      {"2/29/1996", "year", "1997", "28 Feb 1997", 7, 28},
      {"2/29/1996", "year1", "1992", "29 Feb 1992", 7, 29},
      {"2/29/1996", "year1", "", "29 Feb 1996", 5, 29},
  };
  for (const auto& c : cases) {
    start(c.start);
    advance(100);
    choose(c.pressed, c.choice);
    EXPECT_EQ(texts(), c.expected) << c.pressed << " " << c.choice;
    expectGrid(c.firstCell, c.days);
    EXPECT_FALSE(obj("DATEBOX").timerArmed()) << "a menu choice waited for the stall timer";
    int day = std::stoi(obj("day").text());
    EXPECT_EQ(highlighted(), std::vector<int>{day + c.firstCell - 1});
  }
  EXPECT_TRUE(runtime.errors().empty());
}

TEST_F(MenuTest, MenusListTheMonthsAndTwentyYears) {
  start("10/1/1994");
  auto months = choose("month", "");
  EXPECT_EQ(months.size(), 12u);
  EXPECT_EQ(months.front(), "January");
  EXPECT_EQ(months.back(), "December");
  auto years = choose("year", "");
  ASSERT_EQ(years.size(), 20u);
  EXPECT_EQ(years.front(), "1984");
  EXPECT_EQ(years.back(), "2003");
}

TEST_F(MenuTest, TheTextsHintAndTheShadowsShowTheUpArrow) {
  start("10/1/1994");
  struct Case {
    const char* text;
    const char* hint;
    bool shadow;
  } cases[] = {{"month", " Click here to select month ", false},
               {"month1", " Click here to select month ", true},
               {"year", " Click here to select year ", false},
               {"year1", " Click here to select year ", true}};
  for (const auto& c : cases) {
    runtime.message("");
    runtime.pointerTo(c.shadow ? centreOf(c.text) : belowShadow(c.text));
    ASSERT_EQ(runtime.hovered(), &obj(c.text));
    EXPECT_EQ(runtime.status(), c.hint);
    EXPECT_EQ(runtime.mouseShape(), c.shadow ? rt::MouseShape::UpArrow : rt::MouseShape::Arrow) << c.text;
    runtime.pointerTo(centreOf("#s20"));
    EXPECT_EQ(runtime.mouseShape(), rt::MouseShape::Arrow) << c.text;
    EXPECT_EQ(runtime.status(), c.hint) << "the hint should stay";
  }
}

// [SECTION] Arrow bitmaps

struct HoldCase {
  const char* arrow;
  rt::Millis holdMs;  // a whole number of repeats after the first, so a step falls on the release
  const char* expected;
};

TEST_F(MouseTest, AHeldArrowRepeatsAndFillsOnlyAfterThePressAndAfterTheRelease) {
  HoldCase cases[] = {
      {"RightBit", 3000, "7/15/2037"},   // 2 + 520 steps: 522 months forward
      {"LeftBit", 3000, "1/15/1983"},    // 2 + 130 steps: 132 months back
      {"RightBit1", 1000, "1/15/2026"},  // 2 + 30 years
      {"LeftBit1", 1000, "1/15/1962"},
  };
  for (const auto& c : cases) {
    start("1/15/1994");
    advance(100);
    rt::Object& arrow = obj(c.arrow);
    std::vector<rt::Millis> fills;
    rt::Millis t0 = clock.now();
    {
      FillProbe probe(cell(15));
      runtime.pointerTo(centreOf(c.arrow));
      runtime.mouseButton(true);
      EXPECT_EQ(arrow.frame().style, rt::FrameStyle::Inside3DFrame);
      for (rt::Millis t = t0 + 1; t <= t0 + c.holdMs; ++t) {
        runtime.advanceTo(t);
        probe.look(t - t0);
      }
      EXPECT_EQ(texts(), textsOf(date(c.expected))) << "the date texts should follow every step";
      runtime.mouseButton(false);
      EXPECT_EQ(arrow.frame().style, rt::FrameStyle::NoFrame);
      for (rt::Millis t = t0 + c.holdMs + 1; t <= t0 + c.holdMs + 500; ++t) {
        runtime.advanceTo(t);
        probe.look(t - t0);
      }
      fills = probe.fills();
    }
    EXPECT_EQ(fills, (std::vector<rt::Millis>{40, c.holdMs + 40})) << c.arrow;
    EXPECT_EQ(texts(), textsOf(date(c.expected))) << c.arrow;
    picker::MonthGrid grid(date(c.expected));
    expectGrid(grid.offset(), grid.days());
  }
}

TEST_F(MouseTest, AShortClickOnAnArrowStepsOnce) {
  start("1/15/1995");
  advance(100);
  runtime.pointerTo(centreOf("RightBit"));
  runtime.mouseButton(true);
  advance(399);
  runtime.mouseButton(false);
  EXPECT_EQ(texts(), "15 Feb 1995");
  advance(1000);
  EXPECT_EQ(texts(), "15 Feb 1995");
  expectGrid(4, 28);
}

// The release reaches the pressed arrow wherever the pointer is by then.
TEST_F(MouseTest, AReleaseAwayFromTheArrowEndsTheRepeat) {
  start("1/15/1995");
  advance(100);
  runtime.pointerTo(centreOf("LeftBit"));
  runtime.mouseButton(true);
  advance(430);  // steps at 0, 400 and 420
  runtime.pointerTo(centreOf("#s20"));
  runtime.mouseButton(false);
  EXPECT_EQ(texts(), "15 Oct 1994");
  advance(1000);
  EXPECT_EQ(texts(), "15 Oct 1994");
  expectGrid(7, 31);
}

// Return while an arrow is held ends the request; the caller hides the picker and the
// release never reaches the arrow. The repeat must not run on behind the hidden picker.
TEST_F(MouseTest, AnArrowHeldWhenTheRequestEndsStopsRepeating) {
  rt::Value got = request("1/15/1995", {[this] {
                            runtime.pointerTo(centreOf("RightBit"));
                            runtime.mouseButton(true);
                            advance(420);  // six steps: at 0, 400, 405, 410, 415 and 420
                            key(rt::VK_Return);
                          }});
  EXPECT_EQ(std::get<rt::Date>(got), date("7/15/1995"));
  runtime.mouseButton(false);
  advance(1000);
  EXPECT_EQ(texts(), "15 Jul 1995");
  EXPECT_EQ(obj("RightBit").frame().style, rt::FrameStyle::NoFrame);
  start("3/1/1996");
  advance(1000);
  EXPECT_EQ(texts(), "1 Mar 1996");
  picker::MonthGrid grid(date("3/1/1996"));
  expectGrid(grid.offset(), grid.days());
}

}  // namespace
}  // namespace picker_testing
