#include "apps/calpick_dates.h"

#include <ctime>
#include <vector>

#include "runtime/error.h"

namespace apps {

rt::Date localToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) throw rt::Error("the local date is unknown");
  return rt::Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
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
