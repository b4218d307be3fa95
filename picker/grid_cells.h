#pragma once
// The month grid on the form: the 37 day cells, looked up once when DATEBOX is bound, the
// month they show and the one highlighted cell.

#include <array>
#include <optional>

#include "picker/calendar.h"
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
  // that reaches another cell is heard as the date it reaches.
  void fill(rt::Date date, const rt::CalendarNames& names, const DateRange& range = {});
  // Returns the last highlighted cell to Gray and highlights the cell of `day` as the last
  // fill placed the month; no cell when that falls outside the grid.
  void highlight(int day);

  // The month of the last fill (OffSet), nullopt before the first.
  const std::optional<MonthGrid>& shown() const { return shown_; }
  rt::Object& cell(int n) const { return *cells_.at(static_cast<std::size_t>(n - 1)); }

 private:
  std::array<rt::Object*, CellCount> cells_{};
  std::optional<MonthGrid> shown_;
  // A dimmed cell's own colour, to give back when its day is in range again.
  std::array<std::optional<rt::Color>, CellCount> undimmed_{};
  rt::Object* highlighted_ = nullptr;  // BoxDay
};

}  // namespace picker
