#pragma once
// The month grid on the form: the 37 day cells, looked up once when DATEBOX is bound, the
// month they show and the one highlighted cell.

#include <array>
#include <optional>

#include "picker/calendar.h"
#include "picker/marked_days.h"
#include "picker/month_grid.h"
#include "runtime/calendar_names.h"
#include "runtime/color.h"

namespace rt {
class Object;
}

namespace picker {

class GridCells {
 public:
  // cpGetUiBoxes: cells "#s1" to "#s37" inside `dateBox`; throws naming a missing cell.
  void attach(rt::Object& dateBox);
  // Shows the days of `date`'s month in their cells, the week starting on the names' first
  // weekday, and hides the others. Days outside `range` are dimmed, and said to be
  // unavailable to assistive technology; the others keep their colours, and the fill and
  // frame belong to the highlight. Each cell is said by its full date, so that a move
  // that reaches another cell is heard as the date it reaches. A day in `marks` carries
  // the mark in its corner and is described by its text.
  void fill(rt::Date date, const rt::CalendarNames& names, const DateRange& range = {}, const MarkedDays& marks = {});
  // Returns the last highlighted cell to Gray and highlights the cell of `day` as the last
  // fill placed the month; no cell when that falls outside the grid.
  void highlight(int day);

  // The month of the last fill (OffSet), nullopt before the first.
  const std::optional<MonthGrid>& shown() const { return shown_; }
  rt::Object& cell(int n) const { return *cells_.at(static_cast<std::size_t>(n - 1)); }
  // The day cell `o` is or lies in (its mark), nullptr for anything else.
  rt::Object* cellOf(const rt::Object& o) const;
  // The date the cell shows, nullopt for a hidden cell or before the first fill.
  std::optional<rt::Date> dateIn(const rt::Object& cell) const;
  // The highlighted cell, nullptr for none.
  const rt::Object* highlighted() const { return highlighted_; }

 private:
  std::array<rt::Object*, CellCount> cells_{};
  void setMarked(int n, const std::string* text);

  std::optional<MonthGrid> shown_;
  rt::Date shownFirst_ = rt::Date::fromYmd(rt::Date::MinYear, 1, 1);  // the 1st of the last fill's month
  // Each cell's mark, made the first time its cell shows a marked day: a picker that
  // marks nothing has none.
  std::array<rt::Object*, CellCount> marks_{};
  // A dimmed cell's own colour, to give back when its day is in range again.
  std::array<std::optional<rt::Color>, CellCount> undimmed_{};
  rt::Object* highlighted_ = nullptr;  // BoxDay
};

}  // namespace picker
