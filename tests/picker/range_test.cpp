// A request with a range (StartDate's second and third arguments): every way of moving
// stays inside it, days outside are dimmed and take no click, and the menus offer only
// what lies in it.

#include <algorithm>

#include "picker_fixture.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/form.h"

namespace picker_testing {
namespace {

class RangeTest : public PickerTest {
 protected:
  void startIn(const char* mdy, const char* first, const char* last) {
    runtime.pointerTo({1000, 1000});
    picker->call("StartDate", {date(mdy), date(first), date(last)});
  }
  // The items of the menu that a press on the date text `pressed` opens (then dismissed).
  std::vector<std::string> menuOf(const char* pressed) {
    std::vector<std::string> items;
    input.then([&](rt::Runtime& r) {
      ASSERT_NE(r.openMenu(), nullptr);
      items = r.openMenu()->items;
      r.key(testing_support::keyOf(rt::VK_Escape));
    });
    clickAt(belowShadow(pressed));
    return items;
  }
  // The cell that shows `day` in the grid now.
  rt::Object& cellOfDay(int day) const {
    for (int n = 1; n <= 37; ++n)
      if (cell(n).visible() && cell(n).text() == std::to_string(day)) return cell(n);
    throw std::runtime_error("no cell shows day " + std::to_string(day));
  }
};

struct Key {
  int vk;
  bool shift = false;
  bool ctrl = false;
};

// The range 1/10/2024 to 3/20/2024 throughout: the moves that would leave it, at both ends.
TEST_F(RangeTest, AMoveOutsideLandsOnTheNearestEnd) {
  using namespace rt;
  struct Case {
    const char* start;
    Key key;
    const char* expected;
  } cases[] = {
      // The last end.
      {"3/10/2024", {VK_End}, "3/20/2024"},
      {"3/10/2024", {VK_Next}, "3/20/2024"},
      {"2/25/2024", {VK_Next}, "3/20/2024"},
      {"3/15/2024", {VK_Down}, "3/20/2024"},
      {"3/20/2024", {VK_Right}, "3/20/2024"},
      {"3/10/2024", {VK_Next, true}, "3/20/2024"},
      {"3/10/2024", {VK_Down, false, true}, "3/20/2024"},
      {"3/10/2024", {VK_End, true}, "3/20/2024"},
      {"3/10/2024", {VK_End, false, true}, "3/20/2024"},
      {"3/10/2024", {VK_Next, false, true}, "3/20/2024"},
      // The first end.
      {"1/15/2024", {VK_Home}, "1/10/2024"},
      {"1/15/2024", {VK_Prior}, "1/10/2024"},
      {"2/5/2024", {VK_Prior}, "1/10/2024"},
      {"1/12/2024", {VK_Up}, "1/10/2024"},
      {"1/10/2024", {VK_Left}, "1/10/2024"},
      {"1/15/2024", {VK_Prior, true}, "1/10/2024"},
      {"1/15/2024", {VK_Home, true}, "1/10/2024"},
      {"1/15/2024", {VK_Home, false, true}, "1/10/2024"},
      {"1/15/2024", {VK_Prior, false, true}, "1/10/2024"},
      // Moves inside it are as without one.
      {"2/10/2024", {VK_End}, "2/29/2024"},
      {"2/10/2024", {VK_Next}, "3/10/2024"},
      // A start outside lands inside too.
      {"12/25/2023", {VK_Return}, "1/10/2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " key " + std::to_string(c.key.vk));
    startIn(c.start, "1/10/2024", "3/20/2024");
    key(c.key.vk, c.key.shift, c.key.ctrl);
    advance(100);
    input.then([](rt::Runtime& r) { r.key(testing_support::keyOf(rt::VK_Return)); });
    EXPECT_EQ(rt::valueText(picker->wait()), c.expected);
  }
}

TEST_F(RangeTest, AnArrowHeldAtTheEndStaysThere) {
  startIn("2/25/2024", "1/10/2024", "3/20/2024");
  runtime.pointerTo(centreOf("RightBit"));
  runtime.mouseButton(true);
  advance(1000);  // repeating, long past the end
  runtime.mouseButton(false);
  advance(100);
  EXPECT_EQ(texts(), "20 Mar 2024");
  expectGrid(6, 31);
}

// An arrow is dimmed, as the days outside are, where its step would not move the date:
// at the end of the range it heads for, or of the years 1 to 9999.
bool looksDimmed(const rt::Object& arrow) {
  for (rt::Color c : arrow.picture()->pixels)
    if (c != rt::Gray && c != rt::DarkGray) return false;
  return true;
}

TEST_F(RangeTest, TheArrowsAreDimmedWhereTheyDoNothing) {
  struct Case {
    const char* start;
    const char *first, *last;  // nullptr: the picker's own limits
    const char* dimmed;        // of LeftBit1 LeftBit RightBit RightBit1, "x" dimmed
  } cases[] = {
      {"1/10/2024", "1/10/2024", "3/20/2024", "xx.."},
      {"1/11/2024", "1/10/2024", "3/20/2024", "...."},  // back to the first day still moves
      {"2/15/2024", "1/10/2024", "3/20/2024", "...."},
      {"3/20/2024", "1/10/2024", "3/20/2024", "..xx"},
      {"5/5/2024", "5/5/2024", "5/5/2024", "xxxx"},
      {"1/1/1", nullptr, nullptr, "xx.."},
      {"6/15/1", nullptr, nullptr, "x..."},
      {"12/31/9999", nullptr, nullptr, "..xx"},
      {"3/1/9999", nullptr, nullptr, "...x"},
  };
  const char* const arrows[] = {"LeftBit1", "LeftBit", "RightBit", "RightBit1"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    if (c.first) startIn(c.start, c.first, c.last);
    else start(c.start);
    std::string dimmed;
    for (const char* a : arrows) dimmed += looksDimmed(obj(a)) ? 'x' : '.';
    EXPECT_EQ(dimmed, c.dimmed);
  }
  // Lit again once the date leaves the end, by a key as by anything else.
  startIn("3/20/2024", "1/10/2024", "3/20/2024");
  key(rt::VK_Left);
  EXPECT_FALSE(looksDimmed(obj("RightBit")));
  key(rt::VK_Right);
  EXPECT_TRUE(looksDimmed(obj("RightBit")));
}

// A dimmed arrow takes no press: pressed, held and released, it changes, arms and paints
// nothing.
TEST_F(RangeTest, ADimmedArrowDoesNothingAndCostsNothing) {
  startIn("3/20/2024", "1/10/2024", "3/20/2024");
  advance(100);
  runtime.flushPaint();
  const long paints = runtime.paintCount();
  for (const char* arrow : {"RightBit", "RightBit1"}) {
    SCOPED_TRACE(arrow);
    runtime.pointerTo(centreOf(arrow));
    runtime.mouseButton(true);
    EXPECT_EQ(obj(arrow).frame().style, rt::FrameStyle::NoFrame);
    EXPECT_FALSE(obj(arrow).timerArmed());
    EXPECT_FALSE(obj("DATEBOX").timerArmed()) << "the grid fill was asked for";
    advance(1000);
    runtime.mouseButton(false);
    advance(100);
  }
  EXPECT_EQ(texts(), "20 Mar 2024");
  EXPECT_TRUE(runtime.dirty().empty());
  EXPECT_EQ(runtime.paintCount(), paints);
}

// Held until its steps reach the end, an arrow is dimmed there and lets go by itself: it
// looks released, steps no more, and the grid shows the last month before the button is
// up.
TEST_F(RangeTest, AnArrowHeldToTheEndIsDimmedAndLetsGo) {
  startIn("10/15/2023", "1/10/2024", "3/20/2024");  // starts at 1/10/2024
  key(rt::VK_Right);                                // 1/11: both back arrows lit
  advance(100);
  runtime.pointerTo(centreOf("LeftBit"));
  runtime.mouseButton(true);  // to 1/10
  EXPECT_TRUE(looksDimmed(obj("LeftBit")));
  advance(1000);
  EXPECT_EQ(obj("LeftBit").frame().style, rt::FrameStyle::NoFrame);
  EXPECT_FALSE(obj("LeftBit").timerArmed());
  EXPECT_EQ(texts(), "10 Jan 2024");
  expectGrid(2, 31);
  runtime.mouseButton(false);

  // From the month before the end, the repeat carries it there and stops.
  startIn("1/25/2024", "1/10/2024", "3/20/2024");
  advance(100);
  runtime.pointerTo(centreOf("RightBit"));
  runtime.mouseButton(true);  // to 2/25, then 3/20 at the first repeat
  advance(450);
  EXPECT_EQ(texts(), "20 Mar 2024");
  EXPECT_TRUE(looksDimmed(obj("RightBit")));
  EXPECT_EQ(obj("RightBit").frame().style, rt::FrameStyle::NoFrame);
  expectGrid(6, 31);
  runtime.mouseButton(false);
}

TEST_F(RangeTest, DaysOutsideAreDimmedAndTakeNoClick) {
  startIn("3/10/2024", "1/10/2024", "3/20/2024");
  const rt::Color weekday = cellOfDay(19).fontColor();  // a Tuesday
  EXPECT_EQ(cellOfDay(21).fontColor(), rt::DarkGray);
  EXPECT_EQ(cellOfDay(31).fontColor(), rt::DarkGray);
  EXPECT_NE(cellOfDay(20).fontColor(), rt::DarkGray);
  click(cellOfDay(21).name());
  EXPECT_FALSE(picker->lastReturned()) << "a dimmed day handed a date back";
  EXPECT_EQ(texts(), "10 Mar 2024");
  click(cellOfDay(20).name());
  EXPECT_EQ(rt::valueText(*picker->lastReturned()), "3/20/2024");

  // The next request without a range gives the days their colours back.
  start("3/10/2024");
  EXPECT_EQ(cellOfDay(19).fontColor(), weekday);
  EXPECT_EQ(cellOfDay(21).fontColor(), weekday);
  EXPECT_NE(cellOfDay(31).fontColor(), rt::DarkGray);
}

// Before the grid refills after a month step, the last cell still shows October's 31; a
// click on it returns 30 November, so the range decides on that date.
TEST_F(RangeTest, ACellNotYetRefilledIsJudgedByTheDateItReturns) {
  struct Case {
    const char* last;
    const char* returned;  // "" for no date handed back
  };
  for (const Case& c : {Case{"11/29/1994", ""}, Case{"11/30/1994", "11/30/1994"}}) {
    SCOPED_TRACE(c.last);
    startIn("10/15/1994", "1/1/1994", c.last);
    advance(100);
    key(rt::VK_Next);
    ASSERT_EQ(cell(37).text(), "31");
    runtime.pointerTo(centreOf("#s37"));
    runtime.mouseButton(true);
    EXPECT_EQ(cell(37).frame().style == rt::FrameStyle::Inside3DFrame, *c.returned != '\0');
    runtime.mouseButton(false);
    const auto& got = picker->lastReturned();
    EXPECT_EQ(got ? rt::valueText(*got) : "", c.returned);
  }
}

TEST_F(RangeTest, TheMenusOfferOnlyWhatLiesInIt) {
  startIn("3/10/2024", "11/5/2023", "3/20/2024");
  EXPECT_EQ(menuOf("month"), (std::vector<std::string>{"January", "February", "March"}));
  EXPECT_EQ(menuOf("year"), (std::vector<std::string>{"2023", "2024"}));
  key(rt::VK_Up, false, true);  // a year back, into 2023
  EXPECT_EQ(texts(), "5 Nov 2023");
  EXPECT_EQ(menuOf("month"), (std::vector<std::string>{"November", "December"}));
  // Without a range: the twelve months and twenty years, as always.
  start("3/10/2024");
  EXPECT_EQ(menuOf("month").size(), 12u);
  EXPECT_EQ(menuOf("year").size(), 20u);
}

TEST_F(RangeTest, ARangeThatEndsBeforeItBeginsIsRefused) {
  runtime.pointerTo({1000, 1000});
  EXPECT_THROW(picker->call("StartDate", {date("3/10/2024"), date("3/20/2024"), date("3/19/2024")}), rt::Error);
}

}  // namespace
}  // namespace picker_testing
