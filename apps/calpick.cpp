// calpick: the picker as a date dialog for shell scripts. It opens at the pointer with
// the start date, prints the date the person picks and exits 0; it exits 1 when the
// window closes without a date (Escape), 2 for a bad argument, 5 when --timeout runs out
// (docs/calpick.md).

#include <clocale>
#include <iostream>
#include <stdexcept>

#include "apps/calpick_args.h"
#include "apps/calpick_dates.h"
#include "apps/calpick_details.h"
#include "apps/calpick_request.h"
#include "apps/calpick_windows.h"
#include "apps/launcher.h"
#include "help/library.h"
#include "picker/library.h"
#include "runtime/form.h"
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
  // Where the window --attach names is, once the desktop has looked for it.
  std::optional<std::optional<rt::Rect>> attachedTo;
  host::DesktopRules desktop = apps::calpickDesktop(apps::windowTitle(args));
  if (args.place.kind == apps::PickerPlace::Kind::Over) {
    desktop.overWindow = args.place.window;
    desktop.overWindowAt = [&](std::optional<rt::Rect> at) { attachedTo = at; };
  }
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
            if (args.run.verbose && !args.run.headless && args.place.kind == apps::PickerPlace::Kind::Over &&
                !(attachedTo && *attachedTo))
              std::cerr << apps::attachNote(args.place.window, attachedTo.has_value()) << std::endl;
            if (rt::Form* picker = runtime.attach(apps::PickerTitle)) apps::markDays(*picker, args.details);
            answer = apps::askForDate(runtime, {args.start, args.minDate, args.maxDate, args.text, args.timeoutSeconds,
                                                args.place, args.promptWidth, args.showWeeks,
                                                apps::buttonRow(args.buttons), attachedTo.value_or(std::nullopt)});
          },
      .desktop = std::move(desktop),
      .alsoShows = {"Calhint"},
      .failureStatus = apps::CalpickCannotAsk,
      .findsSolvaneForms = false,
  };
  // A session that fails (a failed expect: 1, a script error: 2) says so, whatever the
  // picker did.
  if (int status = apps::run(program, args.run); status != 0) return status;
  // A button's status is the script's own, under either style of exit codes.
  if (!answer.date) {
    if (answer.buttonStatus) return *answer.buttonStatus;
    return apps::exitStatus(args, answer.timedOut ? apps::CalpickTimedOut : apps::CalpickNoDate);
  }
  try {
    std::cout << apps::formatDate(*answer.date, args.format) << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "calpick: " << e.what() << std::endl;
    return apps::CalpickCannotAsk;
  }
  if (!std::cout) return apps::CalpickCannotAsk;
  return answer.buttonStatus.value_or(apps::CalpickPicked);
}
