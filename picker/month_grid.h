#pragma once
// Which day cell shows which day of a month: day d sits in cell d + offset - 1, where the
// offset is the column of the 1st in a week that starts on the locale's first day (in a
// Sunday-first week, 1 Sunday .. 7 Saturday). 37 cells are what the longest month needs:
// 31 days starting in the last column fill cells 7 to 37.

#include <optional>

#include "runtime/date.h"

namespace picker {

inline constexpr int CellCount = 37;

class MonthGrid {
 public:
  // The grid of the month `anyDay` falls in, its columns starting on `firstWeekday`
  // (0 Sunday .. 6 Saturday).
  explicit MonthGrid(rt::Date anyDay, int firstWeekday = 0);

  // The column of the 1st, which is also the cell that shows day 1.
  int offset() const { return offset_; }
  int days() const { return days_; }
  // The cell for `day`; outside 1..CellCount for a day no cell can show.
  int cellForDay(int day) const { return day + offset_ - 1; }
  // The day cell `cell` shows, nullopt for a cell outside the month (hidden).
  std::optional<int> dayForCell(int cell) const;

 private:
  int offset_;
  int days_;
};

}  // namespace picker
