// calshow: the demo window with its tabbed folder and date fields, and the picker and
// help forms it calls.

#include <clocale>

#include "apps/beside.h"
#include "apps/launcher.h"
#include "demo/library.h"
#include "help/library.h"
#include "picker/library.h"
#include "runtime/runtime.h"

int main(int argc, char** argv) {
  // The picker's month and day names and its week follow the person's locale.
  std::setlocale(LC_TIME, "");
  apps::Program program{
      .name = "calshow",
      .form = "Calshow",
      .registerLibraries =
          [](rt::Runtime& runtime) {
            picker::registerLibrary(runtime);
            help::registerLibrary(runtime);
            demo::registerLibrary(runtime);
            // F1 in the picker: the help form beside it, not over it.
            runtime.setShowRule(apps::placeBesideDropDown);
          },
      .about =
          "Shows the demo window: a tabbed folder with four date fields that fetch dates from the\n"
          "picker. Without a display it writes a screenshot instead, into --screenshot's file or a new\n"
          "one (calshow.png, else calshow-1.png ...), and says where.",
      .findsSolvaneForms = false,
  };
  return apps::launch(program, argc, argv, apps::solvaneFormsDir());
}
