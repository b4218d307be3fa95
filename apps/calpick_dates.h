#pragma once
// Dates as calpick reads and prints them: today on the local calendar, and a date put
// through a strftime pattern.

#include <optional>
#include <string>

#include "runtime/date.h"

namespace apps {

// Today in the local time zone: a person picking "today" means the date on their wall.
rt::Date localToday();

// `date` through the strftime pattern (`%Y-%m-%d`, `%A %e %B`...), at midnight; names of
// days and months follow LC_TIME. No pattern: the picker's own M/D/Y ("10/1/1994").
std::string formatDate(rt::Date date, const std::optional<std::string>& pattern);

}  // namespace apps
