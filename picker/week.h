#pragma once
// The week as the locale starts it and reads it: which weekday each column of the grid
// shows, the weekday header's names over their columns, the weekend's colour in the header
// and the day cells, and the grid mirrored for a language read from the right.

#include <array>
#include <string>

#include "runtime/calendar_names.h"

namespace rt {
class Object;
}

namespace picker {

class GridCells;

// The weekday column `column` (1 to 7) shows, 0 Sunday .. 6 Saturday. Columns count in
// the week's own order: in a right-to-left week column 1 is the rightmost.
int weekdayOfColumn(int column, int firstWeekday);

// The names over the columns, first column first: the locale's abbreviated day names, or
// for the C library's English ones the header's own two letters ("Su").
std::array<std::string, 7> headerNames(const rt::CalendarNames& names);

// The name of the header text over `column` (1 to 7): "Weekday1" ..
std::string weekdayName(int column);

// Puts the week of `names` on DATEBOX: where the form's own header ("#Text76", Sunday
// first in English) says what the locale would, it stays as laid out; otherwise the seven
// texts of one name each show in its place. The day cells (`cells`, attached to DATEBOX)
// take the weekend colour by the weekday of their column. A right-to-left week is
// mirrored (mirrorWeek).
void layOutWeek(rt::Object& dateBox, const GridCells& cells, const rt::CalendarNames& names);

// Moves the day cells, the names over them and the "?" cell to their mirror images about
// the middle of the grid, so that the week runs from the right. The cells keep their
// numbers (#s1 is still the first cell of the first week), so the fill, the highlight and
// a click need no direction of their own. Once per opened form: a second call undoes it.
void mirrorWeek(rt::Object& dateBox, const GridCells& cells);

}  // namespace picker
