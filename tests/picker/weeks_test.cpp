// The week numbers beside the grid (ShowWeeks): the picker widens by their column and
// narrows back to its layout, each row is numbered as its locale counts weeks, the month
// moves renumber it, and the column takes no click.

#include <algorithm>
#include <map>
#include <ostream>

#include "picker/week_column.h"
#include "picker_fixture.h"
#include "runtime/constants.h"
#include "runtime/error.h"

namespace picker_testing {
namespace {

class Weeks : public PickerTest {
 protected:
  void openIn(const char* locale, std::optional<int> firstWeekday = std::nullopt) {
    rt::CalendarNames names = rt::CalendarNames::of(locale);
    if (firstWeekday) names.firstWeekday = *firstWeekday;
    runtime.setCalendarNames(names);
    picker->close();
    picker = &runtime.open("Calpick");
  }
  void showWeeks(bool on) { picker->call("ShowWeeks", {on}); }

  rt::Object& week(int row) const { return obj("Week" + std::to_string(row)); }
  // The numbers the rows show, the top one first; "" for a row with none.
  std::vector<std::string> numbers() const {
    std::vector<std::string> shown;
    for (int row = 1; row <= picker::WeekColumn::Rows; ++row)
      shown.push_back(week(row).visible() ? week(row).text() : "");
    return shown;
  }

  // Where every object of the form lies in its container, by full name.
  std::map<std::string, rt::Rect> layout() const {
    std::map<std::string, rt::Rect> places;
    std::vector<const rt::Object*> todo{&picker->page()};
    while (!todo.empty()) {
      const rt::Object* o = todo.back();
      todo.pop_back();
      places[o->fullName()] = o->rect();
      for (const auto& child : o->children()) todo.push_back(child.get());
    }
    return places;
  }
};

using Numbers = std::vector<std::string>;

TEST_F(Weeks, TheWindowWidensByTheColumnAndNarrowsBackToTheLayout) {
  start("2/15/1996");
  const std::map<std::string, rt::Rect> laidOut = layout();
  const rt::Rect window = picker->position();
  const int cell1 = cell(1).rect().x;

  showWeeks(true);
  showWeeks(true);  // once is enough
  const int by = picker::WeekColumn::Width;
  EXPECT_EQ(picker->position().size(), (rt::Size{window.w + by, window.h}));
  EXPECT_EQ(picker->page().size().w, window.w + by);
  EXPECT_EQ(cell(1).rect().x, cell1 + by);
  for (int row = 1; row <= picker::WeekColumn::Rows; ++row) {
    EXPECT_LE(week(row).rect().right(), cell(1).rect().x) << "row " << row;
    EXPECT_GE(week(row).rect().x, cell1) << "row " << row;
    // On the line of its row's days.
    EXPECT_EQ(week(row).rect().y, cell(row * 7 - 6).rect().y + 15) << "row " << row;
  }
  // The top row spreads with the panel: the arrows keep to its edges, the date in its middle.
  EXPECT_EQ(obj("LeftBit").rect(), laidOut.at(obj("LeftBit").fullName()));
  EXPECT_EQ(obj("RightBit").rect().x, laidOut.at(obj("RightBit").fullName()).x + by);
  EXPECT_EQ(obj("month").rect().x, laidOut.at(obj("month").fullName()).x + by / 2);

  showWeeks(false);
  EXPECT_EQ(picker->position(), window);
  std::map<std::string, rt::Rect> after = layout();
  for (int row = 1; row <= picker::WeekColumn::Rows; ++row) {
    EXPECT_FALSE(week(row).visible());
    after.erase(week(row).fullName());
  }
  EXPECT_EQ(after, laidOut);
}

struct RowsCase {
  const char* locale;
  std::optional<int> firstWeekday;  // in place of the locale's, as --week-start gives it
  const char* date;
  Numbers rows;
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.locale << " " << c.date; }

class WeeksInLocale : public Weeks, public testing::WithParamInterface<RowsCase> {};

TEST_P(WeeksInLocale, EachRowShowsTheNumberOfItsWeek) {
  const RowsCase& c = GetParam();
  openIn(c.locale, c.firstWeekday);
  showWeeks(true);  // before the first request: numbered by its first fill
  start(c.date);
  EXPECT_EQ(numbers(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, WeeksInLocale,
                         testing::Values(
                             // Monday first (ISO 8601): 29 to 31 December 2025 are in week 1 of 2026, and
                             // 1 January 2021 in week 53 of 2020.
                             RowsCase{"de_DE.UTF-8", {}, "12/15/2025", {"49", "50", "51", "52", "1", ""}},
                             RowsCase{"de_DE.UTF-8", {}, "1/15/2021", {"53", "1", "2", "3", "4", ""}},
                             RowsCase{"C", 1, "1/15/2021", {"53", "1", "2", "3", "4", ""}},
                             // Sunday first: week 1 holds 1 January, so 26 to 31 December 2021 are in it; the
                             // sixth row holds two days.
                             RowsCase{"C", {}, "1/15/2022", {"1", "2", "3", "4", "5", "6"}},
                             RowsCase{"en_US.UTF-8", {}, "2/15/1998", {"6", "7", "8", "9", "", ""}},
                             // The last month there is, whose last row runs into the year 10000.
                             RowsCase{"C", {}, "12/15/9999", {"49", "50", "51", "52", "1", ""}},
                             // Saturday first, and the column on the right of a week read from the right.
                             RowsCase{"ar_EG.UTF-8", {}, "1/15/2022", {"1", "2", "3", "4", "5", ""}}));

TEST_F(Weeks, MonthAndYearStepsRenumberTheRows) {
  openIn("de_DE.UTF-8");
  showWeeks(true);
  start("12/15/2025");
  key(rt::VK_Next);  // January 2026
  advance(100);      // the delayed fill
  EXPECT_EQ(numbers(), (Numbers{"1", "2", "3", "4", "5", ""}));
  key(rt::VK_Prior);
  key(rt::VK_Prior);  // November 2025, 1st on a Saturday
  advance(100);
  EXPECT_EQ(numbers(), (Numbers{"44", "45", "46", "47", "48", ""}));
  key(rt::VK_Down, false, true);  // November 2026, 1st on a Sunday: six rows
  advance(100);
  EXPECT_EQ(numbers(), (Numbers{"44", "45", "46", "47", "48", "49"}));
}

// The top row spread for the column still takes its presses: the year menu and the
// month arrow, each renumbering the rows.
TEST_F(Weeks, TheYearMenuAndTheArrowsRenumberTheRows) {
  showWeeks(true);
  start("1/15/2022");
  const rt::Point year = belowShadow("year");
  ASSERT_EQ(runtime.objectAt(year), &obj("year"));
  input.then([](rt::Runtime& r) {
    rt::PopupMenu* menu = r.openMenu();
    ASSERT_NE(menu, nullptr);
    const auto at = std::find(menu->items.begin(), menu->items.end(), "2026");
    ASSERT_NE(at, menu->items.end());
    r.pointerTo(menu->itemRect(static_cast<int>(at - menu->items.begin())).origin() + rt::Point{60, 60});
    r.mouseButton(true);
    r.mouseButton(false);
  });
  clickAt(year);
  EXPECT_EQ(texts(), "15 Jan 2026");
  EXPECT_EQ(numbers(), (Numbers{"1", "2", "3", "4", "5", ""}));
  click("RightBit");
  advance(100);
  EXPECT_EQ(texts(), "15 Feb 2026");
  EXPECT_EQ(numbers(), (Numbers{"6", "7", "8", "9", "", ""}));
}

// Turned on while a month shows, the column numbers it at once.
TEST_F(Weeks, TurnedOnDuringARequestItNumbersTheShownMonth) {
  start("1/15/2022");
  showWeeks(true);
  EXPECT_EQ(numbers(), (Numbers{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(Weeks, AClickOnAWeekNumberPicksNothingAndTheDaysStillDo) {
  showWeeks(true);
  const rt::Value v = request("1/15/2022", {[&] { click("Week2"); },
                                            [&] {
                                              EXPECT_EQ(texts(), "15 Jan 2022");
                                              click("#s26");  // 20 January, where the grid now draws it
                                            }});
  EXPECT_EQ(v, rt::Value(date("1/20/2022")));
}

TEST_F(Weeks, FromTheRightTheColumnStandsRightOfTheGrid) {
  openIn("he_IL.UTF-8");
  start("1/15/2022");
  std::vector<rt::Rect> cells;
  for (int n = 1; n <= 37; ++n) cells.push_back(cell(n).rect());
  showWeeks(true);
  int gridRight = 0;
  for (int n = 1; n <= 37; ++n) {
    EXPECT_EQ(cell(n).rect(), cells[static_cast<std::size_t>(n - 1)]) << "cell " << n;
    gridRight = std::max(gridRight, cell(n).rect().right());
  }
  for (int row = 1; row <= 5; ++row) {
    EXPECT_GT(week(row).rect().x, gridRight) << "row " << row;
    EXPECT_LE(week(row).rect().right(), obj("DrgBox").size().w) << "row " << row;
  }
  EXPECT_EQ(numbers(), (Numbers{"1", "2", "3", "4", "5", "6"}));
}

// The placement keeps the wider picker inside the application window.
TEST_F(Weeks, TheWiderPickerIsPlacedInsideTheApplicationWindow) {
  showWeeks(true);
  runtime.setApplication({0, 0, 9600, 7200});
  start("2/15/1996", {8000, 6000});
  const int width = 2039 + picker::WeekColumn::Width;
  EXPECT_EQ(picker->position(), (rt::Rect{9600 - width - 60, 7200 - 2309 - 60, width, 2309}));
}

TEST_F(Weeks, ShowWeeksTakesOnlyTrueOrFalse) {
  EXPECT_THROW(picker->call("ShowWeeks", {std::string("yes")}), rt::Error);
  EXPECT_FALSE(picker->find("Week1"));
}

}  // namespace
}  // namespace picker_testing
