#pragma once
// calpick's command line: the start date, the output pattern, the window title, and the
// options every executable takes (see launcher.h).
//
//   --date M/D/Y        the start date (leading zeros accepted)
//   --day D, --month M, --year Y
//                       one part of it each; today gives the parts left out
//   --date-format FMT   a strftime pattern for the output (default: M/D/Y as the picker writes it)
//   --title TEXT        the picker window's title on the desktop
//   --help              the usage, on standard output

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/launcher.h"
#include "runtime/date.h"

namespace apps {

// calpick's exit statuses.
enum CalpickStatus : int {
  CalpickPicked = 0,     // a date was printed
  CalpickNoDate = 1,     // the window closed (or the input ended) without a date
  CalpickCannotAsk = 2,  // a bad argument, no display, a form that does not open
};

struct CalpickArgs {
  rt::Date start;
  std::optional<std::string> format;  // unset: the picker's own M/D/Y
  std::optional<std::string> title;   // unset: the picker form's title
  bool help = false;
  Options run;
};

// Reads calpick's arguments; `today` gives the parts of the start date that they leave
// out. Throws std::invalid_argument with one line naming the argument that is wrong.
CalpickArgs parseCalpickArgs(const std::vector<std::string>& args, rt::Date today,
                             std::filesystem::path defaultFormsDir);
std::string calpickUsage();

}  // namespace apps
