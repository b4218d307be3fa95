/*
 * Makes, reads and takes apart calendar dates kept as a std::chrono day count, from which day,
 * month, year and weekday are worked out at each call. Separate numbers and text both end in
 * tryFromYmd, which checks them with validYmd, while day counts, including those from plusDays, go
 * through the year check in fromDays. The throwing forms wrap the optional ones and add the
 * message.
 */
#include "runtime/date.h"

#include <array>
#include <charconv>
#include <ctime>

#include "runtime/error.h"

namespace rt {
namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 12> kShortMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::optional<year_month_day> validYmd(int y, int m, int d) {
  // The range test comes before the chrono types are built, since month and day hold only small
  // values and 257 could turn into some other number there.
  if (y < Date::MinYear || y > Date::MaxYear || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // Catches days the month lacks, such as 2/30, or 2/29 in 1995.
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

// One plain decimal number; leading zeros allowed, at most 5 digits so nothing overflows.
std::optional<int> number(std::string_view s) {
  if (s.empty() || s.size() > 5) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  // from_chars accepts a leading minus, so "-5" gets this far and is refused here.
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return v;
}

}  // namespace

Date Date::fromYmd(int y, int m, int d) {
  if (auto date = tryFromYmd(y, m, d)) return *date;
  throw Error("date \"" + std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y) + "\" does not exist");
}

std::optional<Date> Date::tryFromYmd(int y, int m, int d) {
  auto ymd = validYmd(y, m, d);
  if (!ymd) return std::nullopt;
  return Date(sys_days{*ymd});
}

std::optional<Date> Date::tryParse(std::string_view text) {
  auto first = text.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto m = number(text.substr(0, first));
  auto d = number(text.substr(first + 1, second - first - 1));
  // The year part runs to the end of the text, so a third slash stays in it and number refuses it:
  // "1/2/3/4" leaves "3/4".
  auto y = number(text.substr(second + 1));
  if (!m || !d || !y) return std::nullopt;
  return tryFromYmd(*y, *m, *d);
}

Date Date::parse(std::string_view text) {
  if (auto d = tryParse(text)) return *d;
  throw Error("date \"" + std::string(text) + "\" does not exist");
}

Date Date::fromDays(sys_days d) {
  year_month_day ymd{d};
  int y = static_cast<int>(ymd.year());
  if (y < MinYear || y > MaxYear) throw Error("date out of the years 1 to 9999");
  return Date(d);
}

Date Date::localToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) throw Error("the local date is unknown");
  // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
  return fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int Date::day() const { return static_cast<int>(static_cast<unsigned>(year_month_day{days_}.day())); }
int Date::month() const { return static_cast<int>(static_cast<unsigned>(year_month_day{days_}.month())); }
int Date::year() const { return static_cast<int>(year_month_day{days_}.year()); }
std::string Date::moy() const { return std::string(kShortMonths[static_cast<std::size_t>(month() - 1)]); }
// c_encoding gives 0 for Sunday, so 10/1/1994, a Saturday, is 6 + 1 = 7.
int Date::dowOrd() const { return static_cast<int>(weekday{days_}.c_encoding()) + 1; }

int Date::daysInMonth() const {
  year_month_day ymd{days_};
  // The year is part of the lookup because of leap years: February gives 29 in 1996 and 28 in
  // 1995.
  year_month_day_last last{ymd.year(), month_day_last{ymd.month()}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::string Date::text() const {
  return std::to_string(month()) + "/" + std::to_string(day()) + "/" + std::to_string(year());
}

Date Date::plusDays(long n) const { return fromDays(days_ + std::chrono::days{n}); }

int fullYear(int shortYear, int thisYear) {
  // Years back and ahead split so that a person's birth year and next decade's deadlines
  // both read as meant.
  constexpr int YearsBack = 80;
  const int first = thisYear - YearsBack;
  // A C++ remainder can be negative, so 100 is added and the remainder taken again. In 2024 first
  // is 1944: 43 gives -1901 % 100 = -1, then 99, so 2043; 44 gives 0, then 100, which the second
  // remainder brings back to 0, so 1944.
  return first + ((shortYear - first) % 100 + 100) % 100;
}

}  // namespace rt
