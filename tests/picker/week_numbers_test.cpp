// Week numbers: ISO 8601 in a week from Monday, week 1 the week of 1 January in the
// others, across the turns of the year that trip up week arithmetic.

#include <gtest/gtest.h>

#include <ostream>

#include "picker/week_numbers.h"

namespace {

using namespace std::chrono;

constexpr int Sunday = 0, Monday = 1, Saturday = 6;

struct WeekCase {
  year_month_day day;
  int firstWeekday;
  int week;
};
void PrintTo(const WeekCase& c, std::ostream* os) {
  *os << static_cast<int>(c.day.year()) << "-" << static_cast<unsigned>(c.day.month()) << "-"
      << static_cast<unsigned>(c.day.day()) << " from weekday " << c.firstWeekday;
}

class WeekNumber : public testing::TestWithParam<WeekCase> {};

TEST_P(WeekNumber, OfTheDay) {
  const WeekCase& c = GetParam();
  EXPECT_EQ(picker::weekNumber(sys_days{c.day}, c.firstWeekday), c.week);
}

INSTANTIATE_TEST_SUITE_P(
    Iso, WeekNumber,
    testing::Values(
        // Years of 53 weeks: 2015 and 2026 begin on a Thursday, 2020 is a leap year begun on a Wednesday.
        WeekCase{2015y / December / 31, Monday, 53}, WeekCase{2016y / January / 3, Monday, 53},
        WeekCase{2020y / December / 31, Monday, 53}, WeekCase{2021y / January / 3, Monday, 53},
        WeekCase{2026y / December / 28, Monday, 53}, WeekCase{2027y / January / 3, Monday, 53},
        WeekCase{2027y / January / 4, Monday, 1}, WeekCase{2021y / December / 31, Monday, 52},
        // 1 January on a Thursday, Friday, Saturday and Sunday.
        WeekCase{2026y / January / 1, Monday, 1}, WeekCase{2021y / January / 1, Monday, 53},
        WeekCase{2022y / January / 1, Monday, 52}, WeekCase{2023y / January / 1, Monday, 52},
        WeekCase{2023y / January / 2, Monday, 1},
        // 29 to 31 December in week 1 of the next year.
        WeekCase{2025y / December / 29, Monday, 1}, WeekCase{2025y / December / 31, Monday, 1},
        WeekCase{2014y / December / 29, Monday, 1}, WeekCase{2019y / December / 30, Monday, 1},
        // The picker's first and last years, and the days just past them in the grid's rows.
        WeekCase{1y / January / 1, Monday, 1}, WeekCase{9999y / December / 31, Monday, 52},
        WeekCase{10000y / January / 2, Monday, 52}));

INSTANTIATE_TEST_SUITE_P(FromJanuaryFirst, WeekNumber,
                         testing::Values(
                             // Sunday first: 1 January on a Sunday begins week 1; on a Saturday it ends it, with
                             // the last days of December in it.
                             WeekCase{2023y / January / 1, Sunday, 1}, WeekCase{2022y / December / 31, Sunday, 53},
                             WeekCase{2022y / January / 1, Sunday, 1}, WeekCase{2021y / December / 26, Sunday, 1},
                             WeekCase{2021y / December / 25, Sunday, 52}, WeekCase{2026y / January / 1, Sunday, 1},
                             WeekCase{2026y / January / 4, Sunday, 2}, WeekCase{2026y / December / 31, Sunday, 1},
                             WeekCase{2015y / December / 31, Sunday, 1}, WeekCase{2020y / December / 26, Sunday, 52},
                             WeekCase{2020y / December / 27, Sunday, 1}, WeekCase{2011y / December / 31, Sunday, 53},
                             // A leap year begun on a Saturday reaches 53 weeks and gives its last day to the next.
                             WeekCase{2000y / December / 30, Sunday, 53}, WeekCase{2000y / December / 31, Sunday, 1},
                             // Saturday first.
                             WeekCase{2022y / January / 1, Saturday, 1}, WeekCase{2021y / December / 31, Saturday, 53},
                             WeekCase{2021y / January / 1, Saturday, 1}, WeekCase{2021y / January / 2, Saturday, 2},
                             WeekCase{9999y / December / 31, Sunday, 1}, WeekCase{0y / December / 31, Sunday, 1}));

}  // namespace
