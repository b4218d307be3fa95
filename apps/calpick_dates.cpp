#include "apps/calpick_dates.h"

#include <langinfo.h>

#include <charconv>
#include <ctime>
#include <vector>

#include "runtime/error.h"

namespace apps {
namespace {

// The text split at each `separator`.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// A plain decimal number of 1 to `maxDigits` digits.
std::optional<int> number(std::string_view s, std::size_t maxDigits) {
  if (s.empty() || s.size() > maxDigits || s.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

std::optional<rt::Date> dateOf(std::optional<int> year, std::optional<int> month, std::optional<int> day) {
  if (!year || !month || !day) return std::nullopt;
  return rt::Date::tryFromYmd(*year, *month, *day);
}

// M/D/Y as calpick prints it, and as the date fields take it.
std::optional<rt::Date> monthDayYear(std::string_view text, rt::Date today) {
  const auto parts = split(text, '/');
  if (parts.size() != 3) return std::nullopt;
  std::optional<int> year = number(parts[2], 5);
  if (year && parts[2].size() <= 2) year = rt::fullYear(*year, today.year());
  return dateOf(year, number(parts[0], 5), number(parts[1], 5));
}

// YYYY-MM-DD; a year that strftime's %Y wrote without padding (994) reads back too.
std::optional<rt::Date> iso(std::string_view text) {
  const auto parts = split(text, '-');
  if (parts.size() != 3 || parts[1].empty() || parts[2].empty()) return std::nullopt;
  return dateOf(number(parts[0], 4), number(parts[1], 2), number(parts[2], 2));
}

// The pattern with %x spelled out as the LC_TIME locale writes a date ("%d/%m/%y" in
// en_GB) and %D as %m/%d/%y, so that a short year inside them is seen.
std::string spelledOut(std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
    } else if (const char d = pattern[++i]; d == 'x' || d == 'D') {
      out += d == 'x' ? nl_langinfo(D_FMT) : "%m/%d/%y";
    } else {
      out += {'%', d};
    }
  }
  return out;
}

// Whether the pattern holds the conversion %`c` (or %Ec, %Oc).
bool converts(std::string_view pattern, char c) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    std::size_t at = i + 1;
    if ((pattern[at] == 'E' || pattern[at] == 'O') && at + 1 < pattern.size()) ++at;
    if (pattern[at] == c) return true;
    i = at;
  }
  return false;
}

std::optional<rt::Date> withPattern(const std::string& text, const std::string& given, rt::Date today) {
  const std::string pattern = spelledOut(given);
  std::tm tm{};
  const char* end = strptime(text.c_str(), pattern.c_str(), &tm);
  if (!end || *end != '\0') return std::nullopt;
  int year = tm.tm_year + 1900;
  // strptime reads %y by its own window (69 to 99 as 19xx); the dates here share one.
  if (converts(pattern, 'y') && !converts(pattern, 'C')) year = rt::fullYear(year % 100, today.year());
  return dateOf(year, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace

std::optional<rt::Date> readDate(std::string_view text, const std::optional<std::string>& inputFormat, rt::Date today) {
  if (inputFormat) return withPattern(std::string(text), *inputFormat, today);
  if (auto d = monthDayYear(text, today)) return d;
  return iso(text);
}

std::string acceptedForms(const std::optional<std::string>& inputFormat) {
  if (inputFormat) return "give it in the form --input-format " + *inputFormat + " sets";
  return "give it as M/D/Y, e.g. 10/1/1994, or as YYYY-MM-DD, or set its form with --input-format";
}

std::string formatDate(rt::Date date, const std::optional<std::string>& pattern) {
  if (!pattern) return date.text();
  std::tm tm{};
  tm.tm_year = date.year() - 1900;
  tm.tm_mon = date.month() - 1;
  tm.tm_mday = date.day();
  tm.tm_wday = date.dowOrd() - 1;
  tm.tm_yday = static_cast<int>(date - rt::Date::fromYmd(date.year(), 1, 1));
  tm.tm_isdst = -1;
  // strftime gives 0 both for an empty result and for a buffer too small; a character
  // after the pattern keeps the result from being empty.
  const std::string marked = *pattern + '\x01';
  for (std::size_t size = 256;; size *= 2) {
    std::vector<char> out(size);
    const std::size_t n = std::strftime(out.data(), size, marked.c_str(), &tm);
    if (n > 0) return std::string(out.data(), n - 1);
    if (size > (std::size_t{1} << 24)) throw rt::Error("date format: the formatted date is longer than 16 MiB");
  }
}

}  // namespace apps
