#pragma once
// DATEBOX: the calendar. Its state is the day and year texts, MyMonth and TheDate; it
// moves that state, refills and highlights the grid, and serves a request (StartDate,
// the return of the date, the help form).

#include <optional>
#include <string_view>
#include <vector>

#include "picker/calendar.h"
#include "picker/grid_cells.h"
#include "picker/marked_days.h"
#include "picker/week_column.h"
#include "runtime/behavior.h"

namespace picker {

class ArrowBitmap;
class DayCells;
class PickerForm;

class DateBox final : public rt::Behavior {
 public:
  // Finds the date texts and their shadows; throws naming a missing one.
  void wire(PickerForm& pickerForm);
  // An arrow that is told each settled date, to dim itself where its step does nothing.
  void addArrow(ArrowBitmap& arrow) { arrows_.push_back(&arrow); }
  // The day cells' mouse handler, told of each new request.
  void wire(DayCells& dayCells) { dayCells_ = &dayCells; }

  void open(rt::Event& e) override;
  // The stall timer ran out: the delayed fill, unless an arrow is repeating.
  void timer(rt::Event& e) override;
  // StartDate(date): place, load and show the picker. ShowWeeks(on): the week numbers.
  // MarkDay(date[, text]), UnmarkDay(date), ClearMarkedDays(): the days drawn marked,
  // kept between requests.
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

  // -- Calendar state ----------------------------------------------------------------------
  // The day and year texts with MyMonth, as the next recalculation will read them.
  // Throws rt::Error before the first StartDate.
  Selection selection() const;
  // The dates this request may pick (StartDate's range; the picker's own limits without).
  const DateRange& range() const { return range_; }
  // Whether a click on `day` of the selected month returns a date in the range.
  bool inRange(int day) const;
  // TheDate: the last date that converted; nullopt before the first StartDate.
  const std::optional<rt::Date>& theDate() const { return theDate_; }
  // Loads the six date texts from `d`, the shadows in White. Leaves TheDate alone.
  void cpSetToday(rt::Date d);
  // Rebuilds TheDate from the texts, stepping the day back into its month; reloads the
  // texts; asks for a grid fill unless the change was day-only.
  void cpRecalcDay();
  void cpAddMonth(bool up);
  // Holds screen updates, so that the year step shows as one paint.
  void cpAddYear(bool up);
  // The jumps write the texts only; the key handler recalculates after them.
  void jump(Jump j);
  // A day key or a day click: writes the day text and marks the change day-only, so its
  // recalculation moves only the highlight.
  void moveDay(int day);
  void clearDayOnly() { dayOnly_ = false; }
  // A month or year menu choice: the date at once, the day stepped back into the chosen
  // month as the keys do, and the grid filled at once.
  void chooseMonth(int month);
  void chooseYear(int year);

  // -- Grid --------------------------------------------------------------------------------
  const GridCells& cells() const { return cells_; }
  // Whether the week runs from the right, as the locale's names read; decided at open.
  bool rightToLeft() const { return rightToLeft_; }
  // Fills the grid from TheDate with screen updates held, then highlights.
  void cpDoBoxes();
  void cpHiLiteToday();
  // Shows or hides the week numbers beside the grid; the window widens or narrows by them
  // at once, and the next StartDate places it at its new size.
  void showWeeks(bool on);
  const WeekColumn& weeks() const { return weeks_; }

  // -- Marked days ------------------------------------------------------------------------
  const MarkedDays& marks() const { return marks_; }
  // The text the day in `cell` is marked with; nullptr when it has none to show.
  const std::string* noteOf(const rt::Object& cell) const;
  // The day cell the pointer has rested on (DrgBox tells), nullptr once it has left it.
  void pointerRestsOn(const rt::Object* cell);
  // The bubble of the day the pointer rests on, else of the highlighted day: its text
  // while that day is marked with one, no bubble of the picker's otherwise.
  void showDayNote();

  // -- Requests ----------------------------------------------------------------------------
  // Places, loads and shows the picker at `d`. Throws rt::Error naming the picker and the
  // date when that fails, the picker hidden.
  void cpStartDate(rt::Date d);
  // Hands TheDate to whoever waits on the picker; with nobody waiting it is only kept.
  void cpReturnDate();
  // Opens "Calhint" beside the picker's own form file, if that file is still there.
  void cpAbout();
  // MyKeyCode: a key that reached the picker form.
  void myKeyCode(rt::KeyEvent& e);

 private:
  rt::Date startDateArgument(const std::vector<rt::Value>& args) const;
  rt::Date dateArgument(std::string_view method, const std::vector<rt::Value>& args, std::size_t i) const;
  rt::Value callMarks(std::string_view method, const std::vector<rt::Value>& args);
  DateRange rangeArgument(const std::vector<rt::Value>& args) const;
  rt::Date current() const;
  void write(const Selection& s);
  // Makes `s` TheDate, kept in the range; the texts and the arrows follow.
  void settleTo(const Selection& s);
  void choose(Selection s);

  PickerForm* pickerForm_ = nullptr;
  struct DateTexts {
    rt::Object* day = nullptr;
    rt::Object* month = nullptr;
    rt::Object* year = nullptr;
    rt::Object* day1 = nullptr;
    rt::Object* month1 = nullptr;
    rt::Object* year1 = nullptr;
  } texts_;
  int myMonth_ = 0;  // MyMonth; 0 until the first StartDate
  std::optional<rt::Date> theDate_;
  DateRange range_;
  bool dayOnly_ = false;  // DayOnly
  bool rightToLeft_ = false;
  GridCells cells_;
  WeekColumn weeks_;
  std::vector<ArrowBitmap*> arrows_;
  DayCells* dayCells_ = nullptr;
  MarkedDays marks_;
  const rt::Object* restingCell_ = nullptr;
  struct Note {
    std::string text;
    bool atPointer;  // else below the highlight
  };
  std::optional<Note> note_;  // the bubble the picker shows
};

}  // namespace picker
