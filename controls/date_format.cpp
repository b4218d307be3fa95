/*
 * Turns dates into text and typed text back into dates, for one order of day, month and year and
 * one separator. Writing, reading and the hint for messages all take their positions from the same
 * table of places, so they cannot disagree on the order. The order and separator can be taken from
 * a system locale by scanning its date pattern. The only state is that pair, and reading and
 * writing leave it unchanged.
 */
#include "controls/date_format.h"

#include <langinfo.h>

#include <array>
#include <clocale>
#include <vector>

#include "runtime/error.h"

namespace controls {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A part of one to `maxDigits` ASCII digits, spaces around it allowed; its digit count
// goes to `digits`. A sign or any other character makes it no number: "-5" is no year 5.
std::optional<int> number(std::string_view s, std::size_t maxDigits, std::size_t& digits) {
  s = trimmed(s);
  // Checking the length before the loop keeps `value` within four digits for the callers here, so
  // the arithmetic cannot overflow.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Leading zeros count: "0094" gives value 94 with four digits, which lets readParts tell it from
  // "94".
  digits = s.size();
  return value;
}

// Empty parts are kept: "1//1994" gives three, and number() then refuses the blank middle one. The
// views point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const auto next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// Where day, month and year stand among the three numbers of an order.
struct Places {
  std::size_t day, month, year;
};
Places placesOf(DateFormat::Order order) {
  switch (order) {
    case DateFormat::Order::DayMonthYear: return {0, 1, 2};
    case DateFormat::Order::YearMonthDay: return {2, 1, 0};
    case DateFormat::Order::MonthDayYear: break;
  }
  return {1, 0, 2};
}

std::optional<rt::Date> readParts(std::string_view text, char separator, DateFormat::Order order, rt::Date today,
                                  bool fullYearOnly) {
  const auto parts = split(text, separator);
  if (parts.size() != 3) return std::nullopt;
  const Places at = placesOf(order);
  std::size_t dayDigits = 0, monthDigits = 0, yearDigits = 0;
  auto day = number(parts[at.day], 2, dayDigits);
  auto month = number(parts[at.month], 2, monthDigits);
  auto year = number(parts[at.year], 4, yearDigits);
  if (!day || !month || !year || yearDigits == 3 || (fullYearOnly && yearDigits != 4)) return std::nullopt;
  // Only a short year is expanded; "0094" has four digits and stays the year 94.
  if (yearDigits <= 2) year = rt::fullYear(*year, today.year());
  return rt::Date::tryFromYmd(*year, *month, *day);
}

// A locale object for LC_TIME that frees itself.
class TimeLocale {
 public:
  explicit TimeLocale(const std::string& name) : locale_(newlocale(LC_TIME_MASK, name.c_str(), locale_t{})) {
    if (!locale_) throw rt::Error("locale \"" + name + "\" is not installed");
  }
  ~TimeLocale() { freelocale(locale_); }
  // A copy would free the same locale object twice.
  TimeLocale(const TimeLocale&) = delete;
  TimeLocale& operator=(const TimeLocale&) = delete;
  // Returned as a string of its own, since the C library's pointer must not be used after
  // freelocale, and ofLocale drops this object at once.
  std::string dateFormat() const { return nl_langinfo_l(D_FMT, locale_); }

 private:
  locale_t locale_;
};

}  // namespace

DateFormat DateFormat::monthDayYear() { return {Order::MonthDayYear, '/'}; }

DateFormat DateFormat::ofLocale(const std::string& name) {
  if (name == "C" || name == "POSIX") return monthDayYear();
  // The conversions of the locale's date format ("%d.%m.%Y", "%Y年%m月%d日") in turn, and
  // what stands between the first two.
  const std::string format = TimeLocale(name).dateFormat();
  std::string fields, between;
  // Stopping one short of the end keeps the `++i` below inside the string.
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') {
      if (fields.size() == 1) between += format[i];
      continue;
    }
    const char c = format[++i];
    if (c == 'd' || c == 'e') fields += 'd';
    else if (c == 'm' || c == 'b' || c == 'B' || c == 'h') fields += 'm';
    else if (c == 'y' || c == 'Y') fields += 'y';
  }
  const Order order = fields.rfind("dm", 0) == 0            ? Order::DayMonthYear
                      : !fields.empty() && fields[0] == 'y' ? Order::YearMonthDay
                                                            : Order::MonthDayYear;
  // Sizes are in bytes: "%d.%m.%Y" leaves "." and keeps it, while "年" takes three bytes in UTF-8,
  // so that format gets "/".
  const bool plain = between.size() == 1 && (between[0] == '/' || between[0] == '.' || between[0] == '-');
  return {order, plain ? between[0] : '/'};
}

std::string DateFormat::write(rt::Date d) const {
  const Places at = placesOf(order_);
  std::array<std::string, 3> parts;
  parts[at.day] = std::to_string(d.day());
  parts[at.month] = std::to_string(d.month());
  parts[at.year] = std::to_string(d.year());
  return parts[0] + separator_ + parts[1] + separator_ + parts[2];
}

std::optional<rt::Date> DateFormat::read(std::string_view text, rt::Date today) const {
  // The field's own order goes first. With order day-month-year and separator "-", "1994-10-01"
  // fails here because "1994" is too long for a day, and the ISO attempt then reads it. That
  // attempt insists on a four-digit year, so "94-10-01" is not taken as ISO.
  if (auto d = readParts(text, separator_, order_, today, false)) return d;
  return readParts(text, '-', Order::YearMonthDay, today, true);
}

std::string DateFormat::describe() const {
  const Places at = placesOf(order_);
  std::array<std::string, 3> names;
  names[at.day] = "day";
  names[at.month] = "month";
  names[at.year] = "year";
  return names[0] + separator_ + names[1] + separator_ + names[2] + ", such as " +
         write(rt::Date::fromYmd(1994, 10, 1));
}

}  // namespace controls
