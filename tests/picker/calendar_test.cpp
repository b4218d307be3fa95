// The calendar arithmetic without any form: the step-back, the moves at month, year and
// range ends, the jumps, the grid's cell arithmetic, the key table's modifier order and
// the placement at the pointer.

#include <gtest/gtest.h>

#include "picker/calendar.h"
#include "picker/keys.h"
#include "picker/month_grid.h"
#include "picker/placement.h"
#include "runtime/constants.h"
#include "runtime/error.h"

namespace {

using picker::Jump;
using picker::Selection;

rt::Date date(const char* mdy) { return rt::Date::parse(mdy); }

TEST(Settle, StepsTheDayBackToTheMonthsLastDay) {
  struct Case {
    Selection s;
    const char* expected;
  } cases[] = {
      {{32, 1, 1995}, "1/31/1995"},   {{32, 2, 1995}, "2/28/1995"}, {{32, 2, 1996}, "2/29/1996"},
      {{32, 4, 1995}, "4/30/1995"},   {{32, 2, 1900}, "2/28/1900"}, {{32, 2, 2000}, "2/29/2000"},
      {{38, 10, 1994}, "10/31/1994"}, {{31, 2, 1996}, "2/29/1996"}, {{29, 2, 1997}, "2/28/1997"},
      {{0, 3, 1995}, "3/1/1995"},     {{-6, 3, 1995}, "3/1/1995"},  {{15, 6, 1990}, "6/15/1990"},
      {{31, 12, 9999}, "12/31/9999"},
  };
  for (const auto& c : cases) EXPECT_EQ(picker::settle(c.s), date(c.expected)) << picker::dateString(c.s);
}

TEST(Settle, AMonthOutOfRangeFailsNamingTheDate) {
  try {
    picker::settle({5, 13, 1994});
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_NE(std::string(e.what()).find("13/5/1994"), std::string::npos) << e.what();
  }
}

// A move leaves the day alone; the recalculation (settle) fits it to the new month.
TEST(Moves, MonthAndYearStepsAcrossEndsAndLengths) {
  struct Case {
    const char* from;
    bool month;  // else a year step
    bool up;
    const char* expected;
  } cases[] = {
      {"1/31/1995", true, true, "2/28/1995"},   {"3/31/1996", true, false, "2/29/1996"},
      {"5/31/1995", true, false, "4/30/1995"},  {"12/15/1994", true, true, "1/15/1995"},
      {"1/15/1995", true, false, "12/15/1994"}, {"2/29/1996", false, true, "2/28/1997"},
      {"2/29/1996", false, false, "2/28/1995"}, {"2/28/1995", false, true, "2/28/1996"},
  };
  for (const auto& c : cases) {
    Selection s = picker::selectionOf(date(c.from));
    auto moved = c.month ? picker::addMonth(s, c.up) : picker::addYear(s, c.up);
    ASSERT_TRUE(moved) << c.from;
    EXPECT_EQ(moved->day, s.day) << c.from;
    EXPECT_EQ(picker::settle(*moved), date(c.expected)) << c.from;
  }
}

TEST(Moves, NothingMovesOutOfTheYearsOneTo9999) {
  EXPECT_FALSE(picker::addMonth({31, 12, 9999}, true));
  EXPECT_FALSE(picker::addMonth({1, 1, 1}, false));
  EXPECT_FALSE(picker::addYear({1, 6, 9999}, true));
  EXPECT_FALSE(picker::addYear({1, 6, 1}, false));
  EXPECT_TRUE(picker::addMonth({1, 11, 9999}, true));
}

// The arrows are dimmed by stepMoves: it must say exactly whether a step, settled in the
// range, gives another date. Checked against doing so, for dates at and near the ends of
// ranges, of months and of the supported years.
TEST(Moves, AStepMovesExactlyWhenItsSettledDateDiffers) {
  const picker::DateRange ranges[] = {
      {},
      {date("1/10/2024"), date("3/20/2024")},
      {date("2/29/2024"), date("2/29/2024")},  // one day
      {date("1/31/2023"), date("1/31/2025")},
  };
  const char* const dates[] = {"1/1/1",     "1/15/1",    "6/15/1",    "12/31/9999", "12/1/9999", "6/15/9999",
                               "1/10/2024", "1/11/2024", "1/31/2024", "2/29/2024",  "3/19/2024", "3/20/2024",
                               "1/31/2023", "2/1/2023",  "1/30/2025", "1/31/2025"};
  for (const picker::DateRange& range : ranges)
    for (const char* text : dates) {
      const rt::Date from = date(text);
      if (!range.contains(from)) continue;  // the picker's date is always settled
      for (picker::Step step : {&picker::addMonth, &picker::addYear})
        for (bool up : {false, true}) {
          auto moved = step(picker::selectionOf(from), up);
          const bool moves = moved && picker::settle(*moved, range) != from;
          EXPECT_EQ(picker::stepMoves(from, step, up, range), moves)
              << text << (step == &picker::addMonth ? " month " : " year ") << (up ? "up" : "down") << " in "
              << range.first.text() << " to " << range.last.text();
        }
    }
}

TEST(Jumps, WriteOnlyTheirFieldsAndAlwaysMove) {
  struct Case {
    const char* from;
    Jump jump;
    Selection expected;  // before the recalculation
  } cases[] = {
      {"6/15/1994", Jump::StartYear, {1, 1, 1994}},     {"6/15/1994", Jump::EndYear, {32, 12, 1994}},
      {"6/15/1994", Jump::StartDecade, {15, 6, 1990}},  {"6/15/1990", Jump::StartDecade, {15, 6, 1980}},
      {"6/15/1994", Jump::EndDecade, {15, 6, 2000}},    {"6/15/1990", Jump::EndDecade, {15, 6, 2000}},
      {"6/15/1999", Jump::EndDecade, {15, 6, 2000}},    {"6/15/2000", Jump::EndDecade, {15, 6, 2010}},
      {"6/15/1994", Jump::StartCentury, {15, 6, 1900}}, {"6/15/1900", Jump::StartCentury, {15, 6, 1800}},
      {"6/15/1994", Jump::EndCentury, {15, 6, 2000}},   {"6/15/2000", Jump::EndCentury, {15, 6, 2100}},
      {"6/15/150", Jump::StartCentury, {15, 6, 100}},   {"2/29/1996", Jump::StartDecade, {29, 2, 1990}},
  };
  for (const auto& c : cases) {
    auto jumped = picker::jump(picker::selectionOf(date(c.from)), c.jump);
    ASSERT_TRUE(jumped) << c.from;
    EXPECT_EQ(*jumped, c.expected) << c.from << " jump " << static_cast<int>(c.jump);
  }
  EXPECT_EQ(picker::settle({29, 2, 1990}), date("2/28/1990"));
}

TEST(Jumps, RefuseToLeaveTheSupportedYears) {
  struct Case {
    int year;
    Jump jump;
  } cases[] = {{10, Jump::StartDecade}, {5, Jump::StartDecade},  {100, Jump::StartCentury}, {99, Jump::StartCentury},
               {9995, Jump::EndDecade}, {9990, Jump::EndDecade}, {9950, Jump::EndCentury},  {9900, Jump::EndCentury}};
  for (const auto& c : cases) EXPECT_FALSE(picker::jump({1, 1, c.year}, c.jump)) << c.year;
}

TEST(YearMenu, ListsTwentyYearsAroundTheShownOneThatExist) {
  auto years = picker::menuYears(1994);
  ASSERT_EQ(years.size(), 20u);
  EXPECT_EQ(years.front(), 1984);
  EXPECT_EQ(years[10], 1994);
  EXPECT_EQ(years.back(), 2003);
  EXPECT_EQ(picker::menuYears(5), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(picker::menuYears(9995).back(), 9999);
  EXPECT_EQ(picker::menuYears(9995).front(), 9985);
}

// Every first day of the week, for a month that starts on the week's last day and one
// that starts on its first, so that the column of the 1st wraps both ways: 1 October
// 1994 is a Saturday (31 days, the longest grid), 1 February 1998 a Sunday (28 days), 1
// July 1994 a Friday.
TEST(MonthGrid, PlacesEachMonthByTheWeekdayOfItsFirst) {
  struct Case {
    const char* month;
    int firstWeekday;  // 0 Sunday .. 6 Saturday
    int firstCell, lastCell;
  } cases[] = {
      {"10/1/1994", 0, 7, 37}, {"10/1/1994", 1, 6, 36}, {"10/1/1994", 2, 5, 35}, {"10/1/1994", 3, 4, 34},
      {"10/1/1994", 4, 3, 33}, {"10/1/1994", 5, 2, 32}, {"10/1/1994", 6, 1, 31}, {"2/1/1998", 0, 1, 28},
      {"2/1/1998", 1, 7, 34},  {"2/1/1998", 2, 6, 33},  {"2/1/1998", 3, 5, 32},  {"2/1/1998", 4, 4, 31},
      {"2/1/1998", 5, 3, 30},  {"2/1/1998", 6, 2, 29},  {"7/1/1994", 0, 6, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.month) + ", weeks from weekday " + std::to_string(c.firstWeekday));
    picker::MonthGrid g(date(c.month).plusDays(9), c.firstWeekday);  // any day of the month
    EXPECT_EQ(g.offset(), c.firstCell);
    for (int cell = 1; cell <= picker::CellCount; ++cell) {
      auto day = g.dayForCell(cell);
      bool inMonth = cell >= c.firstCell && cell <= c.lastCell;
      ASSERT_EQ(day.has_value(), inMonth) << "cell " << cell;
      if (day) {
        EXPECT_EQ(g.cellForDay(*day), cell);
      }
    }
  }
  EXPECT_EQ(picker::MonthGrid(date("10/31/1994")).cellForDay(31), 37);
  EXPECT_EQ(picker::MonthGrid(date("2/1/1998")).cellForDay(1), 1);
}

TEST(KeyTable, ShiftWinsOverCtrlAndNoTableFallsThrough) {
  using picker::KeyAction;
  using picker::KeyTable;
  EXPECT_EQ(picker::keyTableFor(true, true), KeyTable::Shift);
  EXPECT_EQ(picker::keyTableFor(false, true), KeyTable::Ctrl);
  EXPECT_EQ(picker::keyTableFor(false, false), KeyTable::Plain);

  auto home = picker::keyAction(picker::keyTableFor(true, true), rt::VK_Home);
  ASSERT_TRUE(home);
  EXPECT_EQ(home->kind, KeyAction::Kind::Jump);
  EXPECT_EQ(home->jump, Jump::StartYear);

  struct Missing {
    KeyTable table;
    int vk;
  } missing[] = {{KeyTable::Shift, rt::VK_Left}, {KeyTable::Shift, rt::VK_Return}, {KeyTable::Ctrl, rt::VK_F1},
                 {KeyTable::Shift, rt::VK_F1},   {KeyTable::Plain, rt::VK_Escape}, {KeyTable::Plain, rt::VK_A}};
  for (const auto& m : missing) EXPECT_FALSE(picker::keyAction(m.table, m.vk)) << m.vk;
}

TEST(Placement, PullsThePickerInsideTheApplicationWindow) {
  const rt::Size picker{2910, 2745};
  struct Case {
    rt::Rect app;
    rt::Point pointer, expected;
  } cases[] = {
      {{0, 0, 9600, 7200}, {8000, 6000}, {6630, 4395}},
      {{0, 0, 9600, 7200}, {1000, 1000}, {1000, 1000}},
      // A window away from the screen's origin: measured from its own edges.
      {{1500, 1000, 6000, 4000}, {6000, 4000}, {4530, 2195}},
      {{1500, 1000, 6000, 4000}, {6000, 1200}, {4530, 1200}},  // right edge only
      {{1500, 1000, 6000, 4000}, {1600, 4000}, {1600, 2195}},  // bottom edge only
      // Ending exactly on an edge still fits.
      {{1500, 1000, 6000, 4000}, {7500 - 2910, 5000 - 2745}, {7500 - 2910, 5000 - 2745}},
      {{1500, 1000, 6000, 4000}, {7500 - 2909, 5000 - 2744}, {4530, 2195}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(picker::placeAtPointer(c.pointer, picker, c.app), c.expected) << c.pointer.x << "," << c.pointer.y;
}

}  // namespace
