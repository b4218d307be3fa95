#pragma once
// The week numbers beside the day grid: a narrow column of six texts, one for each row of
// the grid, which a caller turns on (ShowWeeks). Turned on, the picker widens by the
// column: it stands left of the grid, or right of it in a week read from the right, and
// the top row spreads with the panel. Turned off, the picker is as laid out.

#include <array>

#include "picker/month_grid.h"
#include "runtime/calendar_names.h"

namespace rt {
class Form;
class Object;
}  // namespace rt

namespace picker {

class GridCells;

class WeekColumn {
 public:
  // The rows of the grid: six, the last holding two cells.
  static constexpr int Rows = (CellCount + 6) / 7;
  // How much wider the picker is with the column, in twips (16 pixels at scale 1).
  static constexpr int Width = 240;

  // Shows (`on`) or hides the column on `picker`, whose calendar box is `dateBox` and whose
  // day cells are `cells`, and widens or narrows the panel and the window by Width. The
  // texts are made the first time; asking for the state it is in does nothing.
  void show(rt::Form& picker, rt::Object& dateBox, const GridCells& cells, bool on, bool rightToLeft);
  bool shown() const { return shown_; }

  // Numbers the rows of `grid` (the month of `anyDay`) that show a day, in the week of
  // `names`, and hides the others. Does nothing while the column is hidden.
  void fill(const MonthGrid& grid, rt::Date anyDay, const rt::CalendarNames& names);

  // The text of `row` (1 to Rows); nullptr before the column was first shown.
  rt::Object* text(int row) const { return texts_.at(static_cast<std::size_t>(row - 1)); }

 private:
  void make(rt::Object& dayBox, const GridCells& cells, bool rightToLeft);
  void headRows(rt::Object& dayBox, bool on) const;

  std::array<rt::Object*, Rows> texts_{};
  bool shown_ = false;
};

}  // namespace picker
