#pragma once
// The week as the locale starts it: which weekday each column of the grid shows, the
// weekday header's names over their columns, and the weekend's colour in the header and
// the day cells.

#include <array>
#include <string>

#include "runtime/calendar_names.h"

namespace rt {
class Object;
}

namespace picker {

class GridCells;

// The weekday column `column` (1 to 7) shows, 0 Sunday .. 6 Saturday.
int weekdayOfColumn(int column, int firstWeekday);

// The names over the columns, first column first: the locale's abbreviated day names, or
// for the C library's English ones the header's own two letters ("Su").
std::array<std::string, 7> headerNames(const rt::CalendarNames& names);

// The name of the header text over `column` (1 to 7): "Weekday1" ..
std::string weekdayName(int column);

// Puts the week of `names` on DATEBOX: where the form's own header ("#Text76", Sunday
// first in English) says what the locale would, it stays as laid out; otherwise the seven
// texts of one name each show in its place. The day cells (`cells`, attached to DATEBOX)
// take the weekend colour by the weekday of their column.
void layOutWeek(rt::Object& dateBox, const GridCells& cells, const rt::CalendarNames& names);

}  // namespace picker
