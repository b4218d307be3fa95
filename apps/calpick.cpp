// calpick: the picker as a date dialog for shell scripts. It opens at the pointer with
// the start date, prints the date the person picks and exits 0; it exits 1 when the
// window closes without a date (Escape), 2 for a bad argument, 5 when --timeout runs out
// (docs/calpick.md).

#include <clocale>
#include <iostream>
#include <stdexcept>

#include "apps/calpick_args.h"
#include "apps/calpick_dates.h"
#include "apps/calpick_request.h"
#include "apps/calpick_windows.h"
#include "apps/launcher.h"
#include "help/library.h"
#include "picker/library.h"
#include "runtime/runtime.h"

int main(int argc, char** argv) {
  // Day and month names in --date-format follow the person's locale.
  std::setlocale(LC_TIME, "");
  std::optional<apps::CalpickArgs> parsed;
  try {
    parsed = apps::parseCalpickArgs({argv + 1, argv + argc}, rt::Date::localToday(), apps::solvaneFormsDir());
  } catch (const std::exception& e) {
    std::cerr << "calpick: " << e.what() << std::endl;
    return apps::CalpickCannotAsk;
  }
  const apps::CalpickArgs& args = *parsed;
  // --locale stands for the environment's, in the picker and in --date-format alike.
  apps::applyLocale(args);
  if (args.run.help || args.run.version) {
    std::cout << (args.run.help ? apps::calpickUsage() : apps::versionText("calpick") + "\n") << std::flush;
    return std::cout ? apps::CalpickPicked : apps::CalpickCannotAsk;
  }

  apps::DateAnswer answer;
  apps::Program program{
      .name = "calpick",
      .form = "Calpick",
      .registerLibraries =
          [&](rt::Runtime& runtime) {
            runtime.setCalendarNames(apps::withWeekStart(runtime.calendarNames(), args));
            picker::registerLibrary(runtime);
            help::registerLibrary(runtime);
          },
      .request =
          [&](rt::Runtime& runtime) {
            answer = apps::askForDate(runtime, {args.start, args.minDate, args.maxDate, args.text, args.timeoutSeconds,
                                                args.place, args.promptWidth, args.showWeeks});
          },
      .desktop = apps::calpickDesktop(apps::windowTitle(args)),
      .alsoShows = {"Calhint"},
      .failureStatus = apps::CalpickCannotAsk,
      .findsSolvaneForms = false,
  };
  // A session that fails (a failed expect: 1, a script error: 2) says so, whatever the
  // picker did.
  if (int status = apps::run(program, args.run); status != 0) return status;
  if (!answer.date) return apps::exitStatus(args, answer.timedOut ? apps::CalpickTimedOut : apps::CalpickNoDate);
  try {
    std::cout << apps::formatDate(*answer.date, args.format) << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "calpick: " << e.what() << std::endl;
    return apps::CalpickCannotAsk;
  }
  return std::cout ? apps::CalpickPicked : apps::CalpickCannotAsk;
}
