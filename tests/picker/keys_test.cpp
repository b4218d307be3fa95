// The picker's keys as a user presses them while a caller waits, and the throttled grid
// fill that follows the changes of month.

#include "picker_fixture.h"
#include "runtime/constants.h"

namespace picker_testing {
namespace {

struct Key {
  int vk;
  bool shift = false;
  bool ctrl = false;
};
Key plain(int vk) { return {vk}; }
Key shift(int vk) { return {vk, true, false}; }
Key ctrl(int vk) { return {vk, false, true}; }
Key shiftCtrl(int vk) { return {vk, true, true}; }

using KeysTest = PickerTest;

TEST_F(KeysTest, ACallersWaitEndsWithTheDateTheKeysChose) {
  using namespace rt;
  struct Case {
    const char* start;
    std::vector<Key> keys;  // the last one hands the date back
    const char* expected;
  } cases[] = {
      {"2/15/1996", {plain(VK_Return)}, "2/15/1996"},
      {"2/15/1996", {plain(VK_Right), ctrl(VK_Return)}, "2/16/1996"},
      // End on each month length, and days that would leave the month.
      {"1/10/1995", {plain(VK_End), plain(VK_Return)}, "1/31/1995"},
      {"2/10/1995", {plain(VK_End), plain(VK_Return)}, "2/28/1995"},
      {"2/10/1996", {plain(VK_End), plain(VK_Return)}, "2/29/1996"},
      {"4/10/1995", {plain(VK_End), plain(VK_Return)}, "4/30/1995"},
      {"4/10/1995", {plain(VK_End), plain(VK_Home), plain(VK_Return)}, "4/1/1995"},
      {"3/1/1995", {plain(VK_Left), plain(VK_Return)}, "3/1/1995"},
      {"3/5/1995", {plain(VK_Up), plain(VK_Return)}, "3/1/1995"},
      {"4/28/1995", {plain(VK_Down), plain(VK_Return)}, "4/30/1995"},
      {"4/30/1995", {plain(VK_Right), plain(VK_Return)}, "4/30/1995"},
      {"4/13/1995", {plain(VK_Down), plain(VK_Up), plain(VK_Left), plain(VK_Return)}, "4/12/1995"},
      // Month steps, and the step-back across months and leap years.
      {"1/31/1995", {plain(VK_Next), plain(VK_Return)}, "2/28/1995"},
      {"3/31/1996", {plain(VK_Prior), plain(VK_Return)}, "2/29/1996"},
      {"5/31/1995", {ctrl(VK_Left), plain(VK_Return)}, "4/30/1995"},
      {"12/15/1994", {ctrl(VK_Right), plain(VK_Return)}, "1/15/1995"},
      {"1/15/1995", {plain(VK_Prior), plain(VK_Return)}, "12/15/1994"},
      // The stepped-back day stays: back to a long month does not restore the 31st.
      {"1/31/1995", {plain(VK_Next), plain(VK_Next), plain(VK_Return)}, "3/28/1995"},
      // Year steps.
      {"2/29/1996", {shift(VK_Next), plain(VK_Return)}, "2/28/1997"},
      {"2/29/1996", {ctrl(VK_Down), plain(VK_Return)}, "2/28/1997"},
      {"2/29/1996", {shift(VK_Prior), plain(VK_Return)}, "2/28/1995"},
      {"6/15/1994", {ctrl(VK_Up), plain(VK_Return)}, "6/15/1993"},
      // The jumps.
      {"6/15/1994", {shift(VK_Home), plain(VK_Return)}, "1/1/1994"},
      {"6/15/1994", {shift(VK_End), plain(VK_Return)}, "12/31/1994"},
      {"6/15/1994", {shift(VK_Home), shift(VK_End), plain(VK_Return)}, "12/31/1994"},
      {"6/15/1990", {ctrl(VK_Home), plain(VK_Return)}, "6/15/1980"},
      {"6/15/1990", {ctrl(VK_End), plain(VK_Return)}, "6/15/2000"},
      {"6/15/1994", {ctrl(VK_Prior), plain(VK_Return)}, "6/15/1900"},
      {"6/15/2000", {ctrl(VK_Next), plain(VK_Return)}, "6/15/2100"},
      {"2/29/1996", {ctrl(VK_Home), plain(VK_Return)}, "2/28/1990"},
      // Shift is tested before Ctrl: Shift+Ctrl+Home is Shift+Home.
      {"6/15/1994", {shiftCtrl(VK_Home), plain(VK_Return)}, "1/1/1994"},
      // Keys no table has for that modifier do nothing, and do not end the Wait.
      {"6/15/1994",
       {shift(VK_Left), shift(VK_Return), ctrl(VK_F1), shift(VK_F1), plain(VK_Escape), plain(VK_A), plain(VK_Return)},
       "6/15/1994"},
      // At the ends of the supported years a move does nothing.
      {"12/31/9999", {plain(VK_Next), shift(VK_Next), ctrl(VK_End), plain(VK_Return)}, "12/31/9999"},
      {"1/1/1", {plain(VK_Prior), ctrl(VK_Up), ctrl(VK_Home), plain(VK_Return)}, "1/1/1"},
      {"6/15/9950", {ctrl(VK_Next), plain(VK_Return)}, "6/15/9950"},
  };
  for (const auto& c : cases) {
    std::vector<std::function<void()>> steps;
    for (Key k : c.keys) steps.push_back([this, k] { key(k.vk, k.shift, k.ctrl); });
    rt::Value got = request(c.start, steps);
    ASSERT_TRUE(std::holds_alternative<rt::Date>(got)) << c.start;
    EXPECT_EQ(std::get<rt::Date>(got), date(c.expected)) << "from " << c.start;
  }
  EXPECT_TRUE(runtime.errors().empty());
  EXPECT_EQ(runtime.forms().size(), 1u) << "a key opened a form";
}

TEST_F(KeysTest, DayKeysMoveOnlyTheHighlight) {
  start("10/15/1994");
  advance(100);
  ASSERT_EQ(highlighted(), std::vector<int>{21});  // the 1st is a Saturday: cell 7
  key(rt::VK_Right);
  EXPECT_EQ(texts(), "16 Oct 1994");
  EXPECT_EQ(highlighted(), std::vector<int>{22});
  EXPECT_FALSE(obj("DATEBOX").timerArmed()) << "a day key asked for a fill";
  EXPECT_EQ(cell(22).fontColor(), (rt::Color{0, 0, 255})) << "the highlight changed a Sunday's colour";
  key(rt::VK_End);
  EXPECT_EQ(highlighted(), std::vector<int>{37});
}

// Until the delayed fill, the highlight is placed with the month the grid still shows.
TEST_F(KeysTest, AMonthKeyRefillsTheGrid40msLater) {
  start("10/15/1994");
  advance(100);
  key(rt::VK_Next);
  EXPECT_EQ(texts(), "15 Nov 1994");
  expectGrid(7, 31);
  EXPECT_EQ(highlighted(), std::vector<int>{21});
  advance(39);
  expectGrid(7, 31);
  advance(1);
  expectGrid(3, 30);
  EXPECT_EQ(highlighted(), std::vector<int>{17});
}

TEST_F(KeysTest, ABurstOfChangesFillsOnce40msAfterItsLast) {
  start("10/15/1994");
  advance(100);
  rt::Millis t0 = clock.now();
  {
    FillProbe probe(cell(15));
    for (int i = 0; i < 4; ++i) {  // at t0, +30, +60, +90
      runtime.advanceTo(t0 + rt::Millis{30} * i);
      probe.look(clock.now());
      key(rt::VK_Next);
    }
    for (rt::Millis t = t0 + 91; t <= t0 + 300; ++t) {
      runtime.advanceTo(t);
      probe.look(t);
    }
    EXPECT_EQ(probe.fills(), std::vector<rt::Millis>{t0 + 130});
  }
  expectGrid(4, 28);  // February 1995
}

// A key outside the table is no day move, so it too asks for a fill.
TEST_F(KeysTest, AKeyOutsideTheTableRestartsTheStallTimer) {
  start("10/15/1994");
  advance(100);
  key(rt::VK_Escape);
  EXPECT_TRUE(obj("DATEBOX").timerArmed());
}

// The 37 cell changes of a fill reach the screen together.
TEST_F(KeysTest, AFillShowsAsOnePaint) {
  start("10/15/1994");
  advance(100);
  key(rt::VK_Next);
  advance(39);
  long before = runtime.paintCount();
  advance(1);
  expectGrid(3, 30);
  EXPECT_EQ(runtime.paintCount(), before + 1);
}

}  // namespace
}  // namespace picker_testing
