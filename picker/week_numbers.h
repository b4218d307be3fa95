#pragma once
// Week numbers as the grid's rows show them. A week that starts on Monday is numbered by
// ISO 8601: week 1 holds the year's first Thursday, so 29 December can be in week 1 and
// 1 January in week 52 or 53. A week that starts on another day (Sunday in the US,
// Saturday in much of the Middle East) is numbered as those locales count: week 1 is the
// one that holds 1 January.

#include <chrono>

namespace picker {

// The number (1 to 53) of the week that holds `day`, in weeks that start on
// `firstWeekday` (0 Sunday .. 6 Saturday). Days past the years 1 to 9999, which the first
// and last rows of the grid can hold, are numbered as any other.
int weekNumber(std::chrono::sys_days day, int firstWeekday);

}  // namespace picker
