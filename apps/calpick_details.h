#pragma once
// calpick --details FILE: the days a script marks, a date and a text to a line, read
// before the picker opens, and handed to the picker's MarkDay.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/date.h"

namespace rt {
class Form;
}

namespace apps {

// The file is outside input: it is read up to these bounds and refused past them.
inline constexpr std::size_t MaxDetailsBytes = std::size_t{1} << 20;
inline constexpr int MaxDetailsLines = 100'000;
inline constexpr std::size_t MaxDetailsLineBytes = 4096;

struct MarkedDay {
  rt::Date date;
  std::string text;
  friend bool operator==(const MarkedDay&, const MarkedDay&) = default;
};

// The days of a details file's text, in date order: each line a date as --date takes it
// (`inputFormat` as for --date), blanks, then the day's text. Blank lines and lines
// starting with "#" are skipped; a line may end in CRLF. Lines of one date give one day,
// their texts one to a line. Throws std::invalid_argument "NAME:LINE: reason" for a line
// that holds no date or too long a text, `name` naming the file.
std::vector<MarkedDay> readDetailsText(const std::string& text, const std::string& name,
                                       const std::optional<std::string>& inputFormat, rt::Date today);
// As readDetailsText, from the file; throws std::invalid_argument naming the file when it
// cannot be read or passes the bounds.
std::vector<MarkedDay> readDetails(const std::filesystem::path& file, const std::optional<std::string>& inputFormat,
                                   rt::Date today);

// Marks the days on the open picker form.
void markDays(rt::Form& picker, const std::vector<MarkedDay>& days);

}  // namespace apps
