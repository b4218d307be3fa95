#pragma once
// Dates as calpick reads and prints them: a date given on the command line, and a date
// put through a strftime pattern.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"

namespace apps {

// A date as given on the command line: M/D/Y ("10/1/1994", leading zeros accepted) or
// YYYY-MM-DD ("1994-10-01"); with `inputFormat`, a strptime pattern, that form alone. An
// M/D/Y year (or a %y year) of one or two digits is read by rt::fullYear against
// `today` ("10/1/94" is 1994); other years stand as written. nullopt for text that is no
// date in those forms, or a date that does not exist.
std::optional<rt::Date> readDate(std::string_view text, const std::optional<std::string>& inputFormat, rt::Date today);
// The forms readDate takes, for an error: "give it as M/D/Y ...".
std::string acceptedForms(const std::optional<std::string>& inputFormat);

// `date` through the strftime pattern (`%Y-%m-%d`, `%A %e %B`...), at midnight; names of
// days and months follow LC_TIME. No pattern: the picker's own M/D/Y ("10/1/1994").
std::string formatDate(rt::Date date, const std::optional<std::string>& pattern);

}  // namespace apps
