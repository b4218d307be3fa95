#include "picker/week_numbers.h"

namespace picker {

int weekNumber(std::chrono::sys_days day, int firstWeekday) {
  using namespace std::chrono;
  const sys_days weekStart = day - (weekday{day} - weekday{static_cast<unsigned>(firstWeekday)});
  // How many of its days a week needs in the new year to be its week 1: four in ISO 8601,
  // one where week 1 is the week of 1 January.
  const int daysInNewYear = firstWeekday == 1 ? 4 : 1;
  // So a week is of the year that its day number 8 - daysInNewYear falls in (ISO: its
  // Thursday), and counts the weeks before that day in that year.
  const sys_days decides = weekStart + days{7 - daysInNewYear};
  const sys_days newYear{year_month_day{decides}.year() / January / 1};
  return static_cast<int>((decides - newYear).count() / 7) + 1;
}

}  // namespace picker
