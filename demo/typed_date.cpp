/*
 * Turns text typed as month/day/year into a date, or into the sentence shown when that fails. The
 * text is cut at its slashes, the three parts are read as plain digits, a short year is widened,
 * and rt::Date has the last word on whether the day exists.
 */
#include "demo/typed_date.h"

#include <vector>

namespace demo {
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
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    // With maxDigits no higher than 4 here, value stays within 9999 and cannot overflow.
    value = value * 10 + (c - '0');
  }
  // Counted after trimming, leading zeros included: " 95 " gives 2, while "0095" gives 4 and so
  // stays year 95.
  digits = s.size();
  return value;
}

}  // namespace

std::optional<rt::Date> readTypedDate(std::string_view text, rt::Date today) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const auto slash = text.find('/', at);
    parts.push_back(text.substr(at, slash == std::string_view::npos ? slash : slash - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  // "10/1" gives two parts and "10/1/" three, the last one empty, which number() refuses.
  if (parts.size() != 3) return std::nullopt;
  std::size_t monthDigits = 0, dayDigits = 0, yearDigits = 0;
  auto month = number(parts[0], 2, monthDigits);
  auto day = number(parts[1], 2, dayDigits);
  auto year = number(parts[2], 4, yearDigits);
  if (!month || !day || !year || yearDigits == 3) return std::nullopt;
  if (yearDigits <= 2) year = rt::fullYear(*year, today.year());
  return rt::Date::tryFromYmd(*year, *month, *day);
}

std::string notADateMessage(std::string_view text, const std::optional<rt::Date>& lastGood) {
  return "\"" + std::string(trimmed(text)) + "\" is not a date: type it as month/day/year, such as 10/1/1994, " +
         (lastGood ? "or press Escape to get back " + lastGood->text() + "."
                   : std::string("or press Escape to clear it."));
}

}  // namespace demo
