#pragma once
// The picker's calendar arithmetic, apart from any form: the day, month and year as the
// date texts hold them between a move and its recalculation, the moves, and the step-back
// that fits the day to its month.

#include <optional>
#include <string>
#include <vector>

#include "runtime/calendar_names.h"
#include "runtime/date.h"

namespace picker {

// What the day and year texts and MyMonth hold. Between a move and the recalculation the
// day may lie outside the month (0 or below, 29 to 38).
struct Selection {
  int day = 1;
  int month = 1;
  int year = 1;
  friend bool operator==(const Selection&, const Selection&) = default;
};

Selection selectionOf(rt::Date d);

// The dates a request may pick: the picker's own years 1 to 9999 unless the caller gives
// a narrower range. Every settled date is kept inside it, so the keys, arrows, menus and
// clicks all stay in it by going through settle.
struct DateRange {
  rt::Date first = rt::Date::fromYmd(rt::Date::MinYear, 1, 1);
  rt::Date last = rt::Date::fromYmd(rt::Date::MaxYear, 12, 31);
  bool contains(rt::Date d) const { return first <= d && d <= last; }
  // The nearest date inside.
  rt::Date clamp(rt::Date d) const { return d < first ? first : last < d ? last : d; }
};

// The text the conversion reads: "m/d/y" in plain decimal.
std::string dateString(const Selection& s);

// The date the selection makes: a day of 0 or less counts as 1, and a day the month
// lacks steps back one at a time until the conversion accepts it (31 February 1996 tries
// 2/31, 2/30, then 2/29/1996). Throws rt::Error naming the text when no day converts,
// which only a month or year out of range can cause.
rt::Date steppedBack(Selection s);
// The stepped-back date kept in `range`: one outside lands on the nearest date inside.
rt::Date settle(Selection s, const DateRange& range = {});

// One month or one year forward (up) or back, the day left as it is. nullopt when the
// year would leave the supported years.
std::optional<Selection> addMonth(Selection s, bool up);
std::optional<Selection> addYear(Selection s, bool up);

// A month or year step (addMonth, addYear).
using Step = std::optional<Selection> (*)(Selection s, bool up);

// Whether `step` moves the settled date `from` at all once it is settled in `range`: not
// from the end of the range it heads for, nor past the supported years. From anywhere
// else it does, as a step lands beyond `from` and settling brings it back no further
// than that end.
bool stepMoves(rt::Date from, Step step, bool up, const DateRange& range);

enum class Jump { StartYear, EndYear, StartDecade, EndDecade, StartCentury, EndCentury };

// The jump applied to the selection, only the fields it writes changed; nullopt when the
// year would leave the supported years.
std::optional<Selection> jump(Selection s, Jump j);

// The date as a person says it, in the names' language: "Saturday 1 October 1994".
std::string fullDate(rt::Date d, const rt::CalendarNames& names);

// fullDate of each day of one month, made without a date for each: the grid names its
// 37 cells at every fill.
class MonthDayNames {
 public:
  MonthDayNames(rt::Date inMonth, const rt::CalendarNames& names);
  std::string operator()(int day) const;

 private:
  const rt::CalendarNames& names_;
  int firstWeekday_;       // of the 1st, 0 for Sunday
  std::string monthYear_;  // " October 1994"
};
// The date as a program reads it: "1994-10-01".
std::string isoDate(rt::Date d);

// The years the year menu lists for `year`: year - 10 to year + 9, those in `range`.
std::vector<int> menuYears(int year, const DateRange& range = {});
// The months (1 to 12) the month menu lists for `year`: those with a day in `range`.
std::vector<int> menuMonths(int year, const DateRange& range = {});

}  // namespace picker
