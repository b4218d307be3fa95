#pragma once
// calpick's command line: the start date and the range to pick in, the output pattern, the
// prompt and the window title, the time limit, the options taken for scripts written for
// other shell dialog tools, and the options every executable takes (see launcher.h).
// calpickOptions is the table; --help and the manual page are made from it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/calpick_buttons.h"
#include "apps/calpick_details.h"
#include "apps/calpick_request.h"
#include "apps/launcher.h"
#include "apps/options.h"
#include "runtime/calendar_names.h"
#include "runtime/date.h"

namespace apps {

// calpick's exit statuses; 0, 1 and 5 as the shell dialog tools give them.
enum CalpickStatus : int {
  CalpickPicked = 0,     // a date was printed
  CalpickNoDate = 1,     // closed without a date: Escape, the window manager, the input ended
  CalpickCannotAsk = 2,  // a bad argument, no display, a form that does not open
  CalpickTimedOut = 5,   // --timeout ran out before a choice
};

// Under --exit-codes yad: the other tool's statuses for the same ends.
inline constexpr int YadClosed = 252;   // Escape, or the window closed without a date
inline constexpr int YadTimedOut = 70;  // --timeout ran out

struct CalpickArgs {
  rt::Date start = rt::Date::fromYmd(1, 1, 1);
  std::optional<rt::Date> minDate, maxDate;  // unset: the picker's own limits
  std::optional<std::string> format;         // unset: the picker's own M/D/Y
  std::optional<std::string> title;          // unset: the prompt's first line, else "Pick a date"
  std::optional<std::string> text;           // the prompt, "\n" turned into line breaks
  std::optional<int> promptWidth;            // --width: the prompt's width in pixels
  std::optional<int> timeoutSeconds;
  std::optional<std::string> locale;  // the LC_TIME locale, in place of the environment's
  std::optional<int> weekStart;       // 0 Sunday .. 6 Saturday, in place of the locale's
  bool showWeeks = false;             // --show-weeks: week numbers beside the grid
  PickerPlace place;
  ButtonOptions buttons;           // --button, --ok-label, --cancel-label, --no-buttons
  std::vector<MarkedDay> details;  // --details: the days drawn marked, with their texts
  bool yadExitCodes = false;       // --exit-codes yad
  Options run;
};

// Reads calpick's arguments; `today` gives the parts of the start date that they leave
// out. Throws std::invalid_argument with one line naming the argument that is wrong.
// With --help or --version set in `run`, the rest is not checked.
CalpickArgs parseCalpickArgs(const std::vector<std::string>& args, rt::Date today,
                             std::filesystem::path defaultFormsDir);
std::string calpickUsage();

// Sets the LC_TIME locale --locale names (checked when the arguments were read), before
// the runtime reads its calendar names from it.
void applyLocale(const CalpickArgs& args);
// The calendar names of the runtime with --week-start's day first, if it was given.
rt::CalendarNames withWeekStart(rt::CalendarNames names, const CalpickArgs& args);

// The exit status for `status` under the exit codes asked for.
int exitStatus(const CalpickArgs& args, CalpickStatus status);

// The title of calpick's window: --title, else the prompt's first line, else "Pick a date".
std::string windowTitle(const CalpickArgs& args);

}  // namespace apps
