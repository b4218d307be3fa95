#include "apps/calpick_args.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace apps {
namespace {

// The parts of the start date as the options give them.
struct DateParts {
  std::optional<std::string> date;  // --date, as given
  std::optional<int> day, month, year;
};

// An option that gives one part of the start date, and the values it takes.
struct PartOption {
  const char* name;
  std::optional<int> DateParts::*part;
  int low, high;
  const char* what;
};

constexpr PartOption kPartOptions[] = {
    {"--day", &DateParts::day, 1, 31, "a day"},
    {"--month", &DateParts::month, 1, 12, "a month"},
    {"--year", &DateParts::year, rt::Date::MinYear, rt::Date::MaxYear, "a year"},
};

// A plain decimal number (leading zeros accepted) in the option's range.
int partValue(const PartOption& option, const std::string& text) {
  bool digits = !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
  int v = digits ? std::stoi(text) : 0;
  if (!digits || v < option.low || v > option.high)
    throw std::invalid_argument(std::string(option.name) + " " + text + ": not " + option.what + " (" +
                                std::to_string(option.low) + " to " + std::to_string(option.high) + ")");
  return v;
}

rt::Date startDate(const DateParts& parts, rt::Date today) {
  const bool anyPart = parts.day || parts.month || parts.year;
  if (parts.date) {
    if (anyPart) throw std::invalid_argument("--date cannot be given with --day, --month or --year");
    if (auto d = rt::Date::tryParse(*parts.date)) return *d;
    throw std::invalid_argument("--date " + *parts.date + ": no such date (give it as M/D/Y, e.g. 10/1/1994)");
  }
  const int year = parts.year.value_or(today.year());
  const int month = parts.month.value_or(today.month());
  // Today's day steps back to the last day of a shorter month, as the picker's own moves
  // do; a day that was asked for has to exist.
  const int lastDay = rt::Date::fromYmd(year, month, 1).daysInMonth();
  const int day = parts.day.value_or(std::min(today.day(), lastDay));
  if (day > lastDay) {
    std::string given = "--day " + std::to_string(day);
    if (parts.month) given += " --month " + std::to_string(month);
    if (parts.year) given += " --year " + std::to_string(year);
    throw std::invalid_argument(given + ": no such date (" + std::to_string(month) + "/" + std::to_string(day) + "/" +
                                std::to_string(year) + ")");
  }
  return rt::Date::fromYmd(year, month, day);
}

}  // namespace

CalpickArgs parseCalpickArgs(const std::vector<std::string>& args, rt::Date today,
                             std::filesystem::path defaultFormsDir) {
  DateParts parts;
  std::optional<std::string> format, title;
  bool help = false;
  auto own = [&](const std::string& option, const std::function<std::string()>& value) {
    for (const PartOption& p : kPartOptions)
      if (option == p.name) {
        parts.*p.part = partValue(p, value());
        return true;
      }
    if (option == "--date") parts.date = value();
    else if (option == "--date-format") format = value();
    else if (option == "--title") title = value();
    else if (option == "--help") help = true;
    else return false;
    return true;
  };
  Options run = parseOptions(args, std::move(defaultFormsDir), own);
  if (help) return {today, format, title, true, run};
  if (!run.open) throw std::invalid_argument("--no-open: calpick always opens its picker");
  return {startDate(parts, today), format, title, false, run};
}

std::string calpickUsage() {
  return "usage: calpick [--date M/D/Y | --day D --month M --year Y] [--date-format FMT] [--title TEXT]\n"
         "               [--headless [--script FILE]] [--forms DIR] [--screenshot FILE] [--scale 1|2] "
         "[--dump FILE]\n"
         "Opens the date picker at the pointer and prints the chosen date. Exit status: 0 a date was\n"
         "printed, 1 closed without a date, 2 a bad argument or no display.";
}

}  // namespace apps
