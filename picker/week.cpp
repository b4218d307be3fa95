#include "picker/week.h"

#include "picker/grid_cells.h"
#include "picker/month_grid.h"
#include "runtime/object.h"

namespace picker {
namespace {

constexpr std::array<const char*, 7> kHeaderEnglish{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// The form's header colours: the weekend in blue, the other days in maroon; in the grid
// the weekend is blue and the other days black.
constexpr rt::Color kWeekendColor{0, 0, 255};
constexpr rt::Color kHeaderDayColor{128, 0, 0};

bool isWeekend(int weekday) { return weekday == 0 || weekday == 6; }

bool headerAsLaidOut(const rt::CalendarNames& names) {
  return names.firstWeekday == 0 && names.shortDays == rt::CalendarNames::c().shortDays;
}

void setColorIfChanged(rt::Object& o, rt::Color c) {
  if (o.fontColor() != c) o.setFontColor(c);
}

// The days as a screen reader's table: a week a row, headed by the weekday line. The
// line's texts are said as the columns' headings, not again as labels.
void describeGrid(rt::Object& dateBox, const GridCells& cells, const std::array<std::string, 7>& header,
                  bool asLaidOut) {
  rt::AccessibleGrid grid;
  grid.columns = 7;
  for (int cell = 1; cell <= CellCount; ++cell) grid.cells.push_back(&cells.cell(cell));
  rt::Object& line = dateBox.get("#Text76");
  line.setAccessible(rt::Accessible(rt::AccessibleRole::Ignored));
  for (int column = 1; column <= 7; ++column) {
    rt::Object& own = dateBox.get(weekdayName(column));
    own.setAccessible(rt::Accessible(rt::AccessibleRole::Ignored));
    grid.headings.push_back({header[static_cast<std::size_t>(column - 1)], asLaidOut ? &line : &own});
  }
  rt::Accessible days(rt::AccessibleRole::Table);
  days.grid = std::move(grid);
  dateBox.get("DrgBox").setAccessible(std::move(days));
}

}  // namespace

int weekdayOfColumn(int column, int firstWeekday) { return (firstWeekday + column - 1) % 7; }

std::array<std::string, 7> headerNames(const rt::CalendarNames& names) {
  const bool english = names.shortDays == rt::CalendarNames::c().shortDays;
  std::array<std::string, 7> header;
  for (int column = 1; column <= 7; ++column) {
    const auto day = static_cast<std::size_t>(weekdayOfColumn(column, names.firstWeekday));
    header[static_cast<std::size_t>(column - 1)] = english ? kHeaderEnglish[day] : names.shortDays[day];
  }
  return header;
}

std::string weekdayName(int column) { return "Weekday" + std::to_string(column); }

void layOutWeek(rt::Object& dateBox, const GridCells& cells, const rt::CalendarNames& names) {
  const bool asLaidOut = headerAsLaidOut(names);
  dateBox.get("#Text76").setVisible(asLaidOut);
  const std::array<std::string, 7> header = headerNames(names);
  for (int column = 1; column <= 7; ++column) {
    rt::Object& text = dateBox.get(weekdayName(column));
    text.setVisible(!asLaidOut);
    if (asLaidOut) continue;
    const bool weekend = isWeekend(weekdayOfColumn(column, names.firstWeekday));
    text.setText(header[static_cast<std::size_t>(column - 1)]);
    setColorIfChanged(text, weekend ? kWeekendColor : kHeaderDayColor);
  }
  for (int cell = 1; cell <= CellCount; ++cell) {
    const bool weekend = isWeekend(weekdayOfColumn((cell - 1) % 7 + 1, names.firstWeekday));
    setColorIfChanged(cells.cell(cell), weekend ? kWeekendColor : rt::Black);
  }
  describeGrid(dateBox, cells, header, asLaidOut);
  if (names.rightToLeft) mirrorWeek(dateBox, cells);
}

void mirrorWeek(rt::Object& dateBox, const GridCells& cells) {
  // The grid spans from the left of the first column to the right of the last; the "?"
  // cell goes with it so that it stays out of the last week's cells.
  const int left = cells.cell(1).rect().x;
  const int across = left + cells.cell(7).rect().right();
  auto mirror = [across](rt::Object& o) {
    const rt::Rect r = o.rect();
    o.setPosition({across - r.x - r.w, r.y});
  };
  for (int cell = 1; cell <= CellCount; ++cell) mirror(cells.cell(cell));
  for (int column = 1; column <= 7; ++column) mirror(dateBox.get(weekdayName(column)));
  mirror(dateBox.get("#AboutBox"));
}

}  // namespace picker
