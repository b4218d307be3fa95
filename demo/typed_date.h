#pragma once
// Reading a date that a user typed into a date field.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"

namespace demo {

// Reads "month/day/year", with spaces allowed around the text and each number. A year
// of one or two digits is read by rt::fullYear against `today`'s year (in 2024, "95" is
// 1995 and "43" is 2043); a year of four digits stands as written; three digits are
// refused as a likely slip. nullopt for anything else and for
// dates that do not exist.
std::optional<rt::Date> readTypedDate(std::string_view text, rt::Date today);

// The status-line sentence for text that is not a date; `lastGood` is what Escape
// brings back.
std::string notADateMessage(std::string_view text, const std::optional<rt::Date>& lastGood);

}  // namespace demo
