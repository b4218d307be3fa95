// The picker in a language read from the right: the week mirrored on screen, the keys and
// arrows going the way the grid runs, a click picking the day drawn under the pointer. A
// left-to-right locale beside each case shows what did not change.

#include <algorithm>
#include <ostream>

#include "picker/week.h"
#include "picker_fixture.h"
#include "runtime/constants.h"

namespace picker_testing {
namespace {

class RightToLeft : public PickerTest {
 protected:
  void openIn(const char* locale) {
    runtime.setCalendarNames(rt::CalendarNames::of(locale));
    picker->close();
    picker = &runtime.open("Calpick");
  }

  // The column on screen, 1 the leftmost, of an object lined up with the day cells:
  // counted from the cells' own spread, so a mirror that moved them all would show.
  int screenColumn(const rt::Object& o) const {
    int left = cell(1).rect().x, right = left;
    for (int n = 1; n <= 7; ++n) {
      left = std::min(left, cell(n).rect().x);
      right = std::max(right, cell(n).rect().x);
    }
    const int centre = o.rect().x + o.rect().w / 2 - cell(1).rect().w / 2;
    return 1 + (centre - left) * 6 / (right - left);
  }

  // The shown cell with `day` in it; fails when none or more than one shows it.
  const rt::Object* cellShowing(int day) const {
    const rt::Object* found = nullptr;
    for (int n = 1; n <= 37; ++n) {
      if (!cell(n).visible() || cell(n).text() != std::to_string(day)) continue;
      EXPECT_EQ(found, nullptr) << "day " << day << " shows twice";
      found = &cell(n);
    }
    EXPECT_NE(found, nullptr) << "day " << day << " not shown";
    return found;
  }

  // The shown day cell drawn at `column` of the grid's `row` (1 the top), counting on
  // screen; nullptr where no cell shows a day.
  const rt::Object* cellOnScreenAt(int column, int row) const {
    for (int n = 1; n <= 37; ++n)
      if (cell(n).visible() && screenColumn(cell(n)) == column && (n - 1) / 7 + 1 == row) return &cell(n);
    return nullptr;
  }
};

struct ColumnCase {
  const char* locale;
  const char* date;
  int column;  // on screen, 1 the leftmost
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.locale << " " << c.date; }

// ar_EG starts the week on Saturday, he_IL and en_US on Sunday. 1 March 2024 is a Friday,
// 1 March 2025 a Saturday: both put the 31st in the 37th cell, the last week's second
// day, which a grid mirrored in place would have no cell for.
TEST_F(RightToLeft, EachDateShowsInTheColumnOfItsWeekday) {
  const ColumnCase cases[] = {
      {"en_US.UTF-8", "10/1/1994", 7}, {"en_US.UTF-8", "3/31/2025", 2}, {"en_US.UTF-8", "3/1/2024", 6},
      {"ar_EG.UTF-8", "10/1/1994", 7}, {"ar_EG.UTF-8", "10/7/1994", 1}, {"ar_EG.UTF-8", "3/1/2024", 1},
      {"ar_EG.UTF-8", "3/31/2024", 6}, {"he_IL.UTF-8", "10/2/1994", 7}, {"he_IL.UTF-8", "3/1/2025", 1},
      {"he_IL.UTF-8", "3/31/2025", 6}, {"he_IL.UTF-8", "2/29/1996", 3},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    openIn(c.locale);
    start(c.date);
    advance(100);
    const rt::Date d = date(c.date);
    const rt::Object* shown = cellShowing(d.day());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(screenColumn(*shown), c.column);
    EXPECT_EQ(highlighted().size(), 1u);

    // The name over that column is the date's weekday.
    const rt::CalendarNames& names = runtime.calendarNames();
    if (!obj("#Text76").visible()) {
      for (int column = 1; column <= 7; ++column) {
        const rt::Object& header = obj(picker::weekdayName(column));
        if (screenColumn(header) != c.column) continue;
        EXPECT_EQ(header.text(), names.shortDays[static_cast<std::size_t>(d.dowOrd() - 1)]);
      }
    }
  }
  EXPECT_TRUE(runtime.errors().empty());
}

// The "?" cell changes sides with the last week, so no day cell lies under it.
TEST_F(RightToLeft, TheHelpCellLeavesTheLastWeekFree) {
  for (const char* locale : {"en_US.UTF-8", "ar_EG.UTF-8"}) {
    SCOPED_TRACE(locale);
    openIn(locale);
    const rt::Rect help = obj("#AboutBox").rect();
    for (int n : {36, 37}) {
      const rt::Rect r = cell(n).rect();
      EXPECT_TRUE(r.right() <= help.x || help.right() <= r.x) << "cell " << n;
    }
  }
}

struct Key {
  int vk;
  bool ctrl = false;
};

TEST_F(RightToLeft, LeftGoesOnToTheNextDayAsTheGridRuns) {
  using namespace rt;
  struct Case {
    const char* locale;
    std::vector<Key> keys;  // Return follows
    const char* expected;   // from 15 March 2024
  } cases[] = {
      {"ar_EG.UTF-8", {{VK_Left}}, "3/16/2024"},
      {"ar_EG.UTF-8", {{VK_Right}}, "3/14/2024"},
      {"ar_EG.UTF-8", {{VK_Left}, {VK_Left}, {VK_Right}}, "3/16/2024"},
      {"ar_EG.UTF-8", {{VK_Up}}, "3/8/2024"},
      {"ar_EG.UTF-8", {{VK_Down}}, "3/22/2024"},
      {"ar_EG.UTF-8", {{VK_Left, true}}, "4/15/2024"},
      {"ar_EG.UTF-8", {{VK_Right, true}}, "2/15/2024"},
      {"he_IL.UTF-8", {{VK_Left}}, "3/16/2024"},
      {"en_US.UTF-8", {{VK_Left}}, "3/14/2024"},
      {"en_US.UTF-8", {{VK_Left, true}}, "2/15/2024"},
  };
  for (const auto& c : cases) {
    openIn(c.locale);
    std::vector<std::function<void()>> steps;
    for (Key k : c.keys) steps.push_back([this, k] { key(k.vk, false, k.ctrl); });
    steps.push_back([this] { key(rt::VK_Return); });
    rt::Value got = request("3/15/2024", steps);
    ASSERT_TRUE(std::holds_alternative<rt::Date>(got)) << c.locale;
    EXPECT_EQ(std::get<rt::Date>(got), date(c.expected)) << c.locale << " after " << c.keys.size() << " keys";
  }
  EXPECT_TRUE(runtime.errors().empty());
}

// Moving a day on moves the highlight one column to the left on screen.
TEST_F(RightToLeft, TheHighlightFollowsTheKeyOnScreen) {
  openIn("ar_EG.UTF-8");
  start("3/14/2024");  // a Thursday, the week's sixth day
  advance(100);
  ASSERT_EQ(highlighted().size(), 1u);
  EXPECT_EQ(screenColumn(cell(highlighted()[0])), 2);
  key(rt::VK_Left);
  ASSERT_EQ(highlighted().size(), 1u);
  EXPECT_EQ(screenColumn(cell(highlighted()[0])), 1);
}

TEST_F(RightToLeft, AClickPicksTheDayDrawnThere) {
  openIn("ar_EG.UTF-8");
  start("3/15/2024");
  advance(100);
  // March 2024 from the right: Friday the 1st alone in the first week, at the far left;
  // the second week starts with Saturday the 2nd at the far right.
  const rt::Object* topRight = cellOnScreenAt(7, 2);
  ASSERT_NE(topRight, nullptr);
  EXPECT_EQ(topRight->text(), "2");
  EXPECT_EQ(cellOnScreenAt(7, 1), nullptr);
  rt::Value got = request("3/15/2024", {[&] { click(topRight->name()); }});
  ASSERT_TRUE(std::holds_alternative<rt::Date>(got));
  EXPECT_EQ(std::get<rt::Date>(got), date("3/2/2024"));
}

// The arrows pointing left step forward, as the days run; their places stay.
TEST_F(RightToLeft, TheArrowsPointingLeftStepForward) {
  struct Case {
    const char* locale;
    const char* arrow;
    const char* expected;  // from 15 March 2024
    const char* spoken;
  } cases[] = {
      {"ar_EG.UTF-8", "LeftBit", "4/15/2024", "Next month"},
      {"ar_EG.UTF-8", "RightBit", "2/15/2024", "Previous month"},
      {"ar_EG.UTF-8", "LeftBit1", "3/15/2025", "Next year"},
      {"ar_EG.UTF-8", "RightBit1", "3/15/2023", "Previous year"},
      {"en_US.UTF-8", "LeftBit", "2/15/2024", "Previous month"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.arrow);
    openIn(c.locale);
    ASSERT_NE(obj(c.arrow).accessible(), nullptr);
    EXPECT_EQ(obj(c.arrow).accessible()->name, c.spoken);
    rt::Value got = request("3/15/2024", {[&] {
                                            runtime.pointerTo(centreOf(c.arrow));
                                            runtime.mouseButton(true);
                                            runtime.mouseButton(false);
                                          },
                                          [&] { key(rt::VK_Return); }});
    ASSERT_TRUE(std::holds_alternative<rt::Date>(got));
    EXPECT_EQ(std::get<rt::Date>(got), date(c.expected));
  }
}

}  // namespace
}  // namespace picker_testing
