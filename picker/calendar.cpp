/*
 * Moves a day, month and year held as plain numbers and turns them back into real dates. The moves
 * change fields only and may leave a day the month lacks; settle then steps that day back and
 * clamps the date to the range. A move that would leave the supported years yields nullopt, which
 * leaves the caller's own selection as it was.
 */
#include "picker/calendar.h"

#include <array>
#include <cstdio>

#include "runtime/error.h"

namespace picker {
namespace {

bool yearExists(int year) { return year >= rt::Date::MinYear && year <= rt::Date::MaxYear; }

std::optional<Selection> withYear(Selection s, int year) {
  if (!yearExists(year)) return std::nullopt;
  s.year = year;
  return s;
}

// How a jump rewrites the selection: a fixed month and day, or the year moved to the
// nearest multiple of `period` strictly below (direction -1) or above (+1) it.
struct JumpRule {
  Jump jump;
  int month = 0;   // 0: unchanged
  int day = 0;     // 0: unchanged; 32 lets the recalculation find the month's last day
  int period = 0;  // 0: the year is unchanged
  int direction = 0;
};

constexpr JumpRule kJumpRules[] = {
    {Jump::StartYear, 1, 1, 0, 0},   {Jump::EndYear, 12, 32, 0, 0},       {Jump::StartDecade, 0, 0, 10, -1},
    {Jump::EndDecade, 0, 0, 10, +1}, {Jump::StartCentury, 0, 0, 100, -1}, {Jump::EndCentury, 0, 0, 100, +1},
};

// A year that is already a multiple moves a whole period, so the jumps always move.
int jumpedYear(int year, int period, int direction) {
  // From 1994 with period 10, r is 4, giving 1990 or 2000; from 1990, r is 0, giving 1980 or 2000.
  // Year 5 going down gives 0, which withYear then refuses.
  int r = year % period;
  if (direction < 0) return year - (r == 0 ? period : r);
  return year + (period - r);
}

}  // namespace

// Counts back from the given date to the weekday of the 1st: Wednesday 19 October 1994 gives (4 -
// 1 - 4 + 7) % 7 = 6, Saturday. Adding 7 keeps the remainder from going negative. The names are
// held by reference and must outlive this object.
MonthDayNames::MonthDayNames(rt::Date inMonth, const rt::CalendarNames& names)
    : names_(names),
      firstWeekday_((inMonth.dowOrd() - 1 - (inMonth.day() - 1) % 7 + 7) % 7),
      monthYear_(' ' + names.months[static_cast<std::size_t>(inMonth.month() - 1)] + ' ' +
                 std::to_string(inMonth.year())) {}

std::string MonthDayNames::operator()(int day) const {
  const std::string& weekday = names_.days[static_cast<std::size_t>((firstWeekday_ + day - 1) % 7)];
  std::string name;
  name.reserve(weekday.size() + 3 + monthYear_.size());
  name.append(weekday).append(1, ' ').append(std::to_string(day)).append(monthYear_);
  return name;
}

std::string fullDate(rt::Date d, const rt::CalendarNames& names) { return MonthDayNames(d, names)(d.day()); }

std::string isoDate(rt::Date d) {
  std::array<char, 16> out{};
  std::snprintf(out.data(), out.size(), "%04d-%02d-%02d", d.year(), d.month(), d.day());
  return out.data();
}

Selection selectionOf(rt::Date d) { return {d.day(), d.month(), d.year()}; }

std::string dateString(const Selection& s) {
  return std::to_string(s.month) + "/" + std::to_string(s.day) + "/" + std::to_string(s.year);
}

rt::Date steppedBack(Selection s) {
  if (s.day < 1) s.day = 1;
  // The loop counts s.day down, so the error needs this copy to name the day it began with.
  Selection first = s;
  for (; s.day >= 1; --s.day)
    if (auto d = rt::Date::tryParse(dateString(s))) return *d;
  throw rt::Error("date \"" + dateString(first) + "\" does not exist");
}

// Stepping back comes first because clamp compares real dates.
rt::Date settle(Selection s, const DateRange& range) { return range.clamp(steppedBack(s)); }

std::optional<Selection> addMonth(Selection s, bool up) {
  if (up && s.month == 12) {
    s.month = 1;
    return withYear(s, s.year + 1);
  }
  if (!up && s.month == 1) {
    s.month = 12;
    return withYear(s, s.year - 1);
  }
  s.month += up ? 1 : -1;
  return s;
}

std::optional<Selection> addYear(Selection s, bool up) { return withYear(s, s.year + (up ? 1 : -1)); }

bool stepMoves(rt::Date from, Step step, bool up, const DateRange& range) {
  // A step can succeed and still go nowhere: with a range ending 15 June 1995, a month up gives 15
  // July, which settles back to 15 June. Hence the comparison with the range's end.
  return step(selectionOf(from), up) && from != (up ? range.last : range.first);
}

std::optional<Selection> jump(Selection s, Jump j) {
  for (const JumpRule& rule : kJumpRules) {
    if (rule.jump != j) continue;
    if (rule.month) s.month = rule.month;
    if (rule.day) s.day = rule.day;
    if (rule.period) return withYear(s, jumpedYear(s.year, rule.period, rule.direction));
    return s;
  }
  return s;
}

std::vector<int> menuYears(int year, const DateRange& range) {
  std::vector<int> years;
  for (int y = year - 10; y <= year + 9; ++y)
    if (yearExists(y) && y >= range.first.year() && y <= range.last.year()) years.push_back(y);
  return years;
}

std::vector<int> menuMonths(int year, const DateRange& range) {
  std::vector<int> months;
  for (int m = 1; m <= 12; ++m) {
    // Counting months across years lets one comparison span a year's end: a range from November
    // 1994 to February 1995 lists 11 and 12 for 1994, 1 and 2 for 1995.
    const int ordinal = year * 12 + m;
    if (ordinal >= range.first.year() * 12 + range.first.month() &&
        ordinal <= range.last.year() * 12 + range.last.month())
      months.push_back(m);
  }
  return months;
}

}  // namespace picker
