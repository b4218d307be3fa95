#include "picker/week_column.h"

#include <algorithm>
#include <memory>
#include <string>

#include "picker/dimmed.h"
#include "picker/grid_cells.h"
#include "picker/week_numbers.h"
#include "runtime/form.h"
#include "runtime/object.h"

namespace picker {
namespace {

// The date texts stay centred over the widened panel, and the forward arrows keep to its
// right edge; the back arrows keep to the left one.
struct TopRowShare {
  const char* name;
  int halves;  // moves by halves × Width / 2
};
constexpr TopRowShare kTopRow[] = {
    {"day", 1}, {"month", 1}, {"year", 1}, {"day1", 1}, {"month1", 1}, {"year1", 1}, {"RightBit", 2}, {"RightBit1", 2},
};

// The room a day cell's frame takes: a week number sits where the cell's text does.
constexpr int CellInset = 15;

std::string rowName(int row) { return "Week" + std::to_string(row); }

int firstCellOfRow(int row) { return (row - 1) * 7 + 1; }

}  // namespace

void WeekColumn::make(rt::Object& dayBox, const GridCells& cells, bool rightToLeft) {
  // Beside the grid as it stands without the column: where its first column begins, which
  // the grid then leaves for it, or past its last.
  int gridLeft = cells.cell(1).rect().x, gridRight = 0;
  for (int cell = 1; cell <= 7; ++cell) {
    gridLeft = std::min(gridLeft, cells.cell(cell).rect().x);
    gridRight = std::max(gridRight, cells.cell(cell).rect().right());
  }
  const int x = rightToLeft ? gridRight + CellInset : gridLeft;
  for (int row = 1; row <= Rows; ++row) {
    const rt::Rect cell = cells.cell(firstCellOfRow(row)).rect();
    auto text = std::make_unique<rt::Object>(dayBox.form(), rt::Kind::Text, rowName(row));
    text->setRect({x, cell.y + CellInset, Width - CellInset, cell.h - 2 * CellInset});
    text->setFont(cells.cell(1).font());
    text->setFontColor(Dimmed);
    text->setAlign(rt::Align::Center);
    text->setVisible(false);
    // Said as its row's heading (headRows), not again as a label among the days.
    text->setAccessible(rt::Accessible(rt::AccessibleRole::Ignored));
    texts_[static_cast<std::size_t>(row - 1)] = &dayBox.addChild(std::move(text));
  }
}

void WeekColumn::show(rt::Form& picker, rt::Object& dateBox, const GridCells& cells, bool on, bool rightToLeft) {
  if (on == shown_) return;
  rt::Object& dayBox = dateBox.get("DrgBox");
  if (!texts_[0]) make(dayBox, cells, rightToLeft);
  const int by = on ? Width : -Width;
  // Left to right, the column takes the left of the grid's box, and what was there moves
  // over by its width; from the right, the box widens past the grid.
  if (!rightToLeft)
    for (const auto& child : dayBox.children())
      if (std::find(texts_.begin(), texts_.end(), child.get()) == texts_.end())
        child->setPosition(child->position() + rt::Point{by, 0});
  // Shown by the next fill.
  for (rt::Object* text : texts_) text->setVisible(false);
  headRows(dayBox, on);

  // Every container from the grid's box out to the page widens with it, and the window.
  for (rt::Object* box = &dayBox; box; box = box == &picker.page() ? nullptr : box->parent())
    box->setSize({box->size().w + by, box->size().h});
  rt::Object& panel = *dayBox.parent();
  for (const TopRowShare& o : kTopRow) {
    rt::Object& moved = panel.get(o.name);
    moved.setPosition(moved.position() + rt::Point{by * o.halves / 2, 0});
  }
  const rt::Rect at = picker.position();
  picker.setPosition({at.x, at.y, at.w + by, at.h});
  shown_ = on;
}

void WeekColumn::fill(const MonthGrid& grid, rt::Date anyDay, const rt::CalendarNames& names) {
  if (!shown_) return;
  const std::chrono::sys_days first = anyDay.plusDays(1 - anyDay.day()).days();
  for (int row = 1; row <= Rows; ++row) {
    rt::Object& text = *texts_[static_cast<std::size_t>(row - 1)];
    const int firstCell = firstCellOfRow(row);
    const int lastCell = std::min(firstCell + 6, CellCount);
    // The day numbers the row's first and last cells would show, in the month or not.
    const int firstDay = firstCell - grid.offset() + 1, lastDay = lastCell - grid.offset() + 1;
    const bool inMonth = lastDay >= 1 && firstDay <= grid.days();
    text.setVisible(inMonth);
    if (!inMonth) continue;
    const std::string number = std::to_string(weekNumber(first + std::chrono::days{firstDay - 1}, names.firstWeekday));
    if (text.text() != number) text.setText(number);
  }
  headRows(*texts_[0]->parent(), true);
}

// The days' table, as the week describes it, gets a heading for each row that shows its
// number; hidden, the rows have none.
void WeekColumn::headRows(rt::Object& dayBox, bool on) const {
  const rt::Accessible* described = dayBox.accessible();
  if (!described) return;
  rt::Accessible days = *described;
  days.grid.rowHeadings.clear();
  if (on)
    for (rt::Object* text : texts_) days.grid.rowHeadings.push_back({"Week " + text->text(), text});
  if (days != *described) dayBox.setAccessible(std::move(days));
}

}  // namespace picker
