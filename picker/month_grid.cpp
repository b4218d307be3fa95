/*
 * Places a month's days in cells by one offset, fixed at construction.
 */
#include "picker/month_grid.h"

namespace picker {

MonthGrid::MonthGrid(rt::Date anyDay, int firstWeekday) {
  rt::Date first = anyDay.plusDays(1 - anyDay.day());
  // Adding 7 keeps the remainder from going negative: a Sunday in a Monday-first week gives (1 - 1
  // - 1 + 7) % 7 + 1 = 7.
  offset_ = (first.dowOrd() - 1 - firstWeekday + 7) % 7 + 1;
  days_ = first.daysInMonth();
}

std::optional<int> MonthGrid::dayForCell(int cell) const {
  int day = cell - offset_ + 1;
  if (day < 1 || day > days_) return std::nullopt;
  return day;
}

}  // namespace picker
