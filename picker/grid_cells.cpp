/*
 * Fills and highlights the month's day cells. attach looks the cells up and must come first; fill
 * then places a month and remembers it in shown_ and shownFirst_, which highlight and dateIn read
 * to turn a day into a cell and a cell into a date. fill sets the font colours, while highlight
 * touches only a cell's fill and frame.
 */
#include "picker/grid_cells.h"

#include <algorithm>
#include <memory>
#include <string>

#include "picker/dimmed.h"
#include "runtime/object.h"

namespace picker {
namespace {

// The mark of a marked day: a square on the cell's top right corner, clear of the
// digits, over the frame that the highlight draws. Red, which neither the weekend's
// blue, the black of the other days nor the dimmed gray is.
constexpr rt::Rect kMarkRect{210, 0, 45, 45};
constexpr rt::Color kMarkColor{204, 0, 0};

}  // namespace

void GridCells::attach(rt::Object& dateBox) {
  for (int n = 1; n <= CellCount; ++n) {
    rt::Object& c = dateBox.get("#s" + std::to_string(n));
    c.setAccessible(rt::Accessible(rt::AccessibleRole::TableCell));
    cells_[static_cast<std::size_t>(n - 1)] = &c;
  }
  // Pointers and saved colours belong to the cells looked up before, so none may outlive a new
  // lookup.
  shown_.reset();
  highlighted_ = nullptr;
  undimmed_ = {};
  marks_ = {};
}

void GridCells::fill(rt::Date date, const rt::CalendarNames& names, const DateRange& range, const MarkedDays& marks) {
  MonthGrid grid(date, names.firstWeekday);
  // Back to the 1st: the 17th plus (1 - 17) days.
  shownFirst_ = date.plusDays(1 - date.day());
  const MonthDayNames said(date, names);
  for (int n = 1; n <= CellCount; ++n) {
    rt::Object& c = cell(n);
    auto day = grid.dayForCell(n);
    c.setVisible(day.has_value());
    if (day) c.setText(std::to_string(*day));
    if (day) c.setAccessibleName(said(*day));
    // Holds a colour exactly while the cell is dimmed. A second fill that dims the cell again
    // therefore does not save Dimmed as its own colour, and a dimmed cell that is now hidden gets
    // its colour back.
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
    // A hidden cell passes nullptr too, which hides a mark left from the month before.
    setMarked(n, day && !marks.empty() ? marks.textOf(shownFirst_.plusDays(*day - 1)) : nullptr);
  }
  shown_ = grid;
}

void GridCells::setMarked(int n, const std::string* text) {
  rt::Object& c = cell(n);
  rt::Object*& mark = marks_[static_cast<std::size_t>(n - 1)];
  if (!text && !mark) return;
  if (!mark) {
    auto made = std::make_unique<rt::Object>(c.form(), rt::Kind::Box, "mark");
    made->setRect(kMarkRect);
    made->setFill(kMarkColor);
    made->setVisible(false);
    // Said through its cell's description, not as a thing of its own.
    made->setAccessible(rt::Accessible(rt::AccessibleRole::Ignored));
    // The cell takes ownership; marks_ keeps only a pointer for reuse.
    mark = &c.addChild(std::move(made));
  }
  mark->setVisible(text != nullptr);
  c.setAccessibleDescription(text ? *text : std::string());
}

rt::Object* GridCells::cellOf(const rt::Object& o) const {
  for (const rt::Object* c = &o; c; c = c->parent())
    if (const auto at = std::find(cells_.begin(), cells_.end(), c); at != cells_.end()) return *at;
  return nullptr;
}

std::optional<rt::Date> GridCells::dateIn(const rt::Object& cell) const {
  const auto at = std::find(cells_.begin(), cells_.end(), &cell);
  if (!shown_ || at == cells_.end()) return std::nullopt;
  // Array index 0 is cell 1.
  const auto day = shown_->dayForCell(static_cast<int>(at - cells_.begin()) + 1);
  if (!day) return std::nullopt;
  return shownFirst_.plusDays(*day - 1);
}

void GridCells::highlight(int day) {
  // The old highlight goes even when no new one follows.
  if (highlighted_) {
    highlighted_->setFill(rt::Gray);
    highlighted_->setFrameColor(rt::Gray);
    highlighted_->setAccessibleSelected(false);
    highlighted_ = nullptr;
  }
  if (!shown_) return;
  int n = shown_->cellForDay(day);
  // Day 31 in a month starting in column 7 gives 37, the last cell; 32 would give 38.
  if (n < 1 || n > CellCount) return;
  highlighted_ = &cell(n);
  highlighted_->setFill(rt::White);
  highlighted_->setFrameColor(rt::Black);
  highlighted_->setAccessibleSelected(true);
}

}  // namespace picker
