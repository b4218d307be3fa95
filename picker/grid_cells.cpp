#include "picker/grid_cells.h"

#include <string>

#include "picker/dimmed.h"
#include "runtime/object.h"

namespace picker {

void GridCells::attach(rt::Object& dateBox) {
  for (int n = 1; n <= CellCount; ++n) {
    rt::Object& c = dateBox.get("#s" + std::to_string(n));
    c.setAccessible(rt::Accessible(rt::AccessibleRole::TableCell));
    cells_[static_cast<std::size_t>(n - 1)] = &c;
  }
  shown_.reset();
  highlighted_ = nullptr;
  undimmed_ = {};
}

void GridCells::fill(rt::Date date, const rt::CalendarNames& names, const DateRange& range) {
  MonthGrid grid(date, names.firstWeekday);
  const MonthDayNames said(date, names);
  for (int n = 1; n <= CellCount; ++n) {
    rt::Object& c = cell(n);
    auto day = grid.dayForCell(n);
    c.setVisible(day.has_value());
    if (day) c.setText(std::to_string(*day));
    if (day) c.setAccessibleName(said(*day));
    std::optional<rt::Color>& own = undimmed_[static_cast<std::size_t>(n - 1)];
    const bool dim = day && !range.contains(rt::Date::fromYmd(date.year(), date.month(), *day));
    if (dim && !own) {
      own = c.fontColor();
      c.setFontColor(Dimmed);
      c.setAccessibleEnabled(false);
    } else if (!dim && own) {
      c.setFontColor(*own);
      own.reset();
      c.setAccessibleEnabled(true);
    }
  }
  shown_ = grid;
}

void GridCells::highlight(int day) {
  if (highlighted_) {
    highlighted_->setFill(rt::Gray);
    highlighted_->setFrameColor(rt::Gray);
    highlighted_->setAccessibleSelected(false);
    highlighted_ = nullptr;
  }
  if (!shown_) return;
  int n = shown_->cellForDay(day);
  if (n < 1 || n > CellCount) return;
  highlighted_ = &cell(n);
  highlighted_->setFill(rt::White);
  highlighted_->setFrameColor(rt::Black);
  highlighted_->setAccessibleSelected(true);
}

}  // namespace picker
