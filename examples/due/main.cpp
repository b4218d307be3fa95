// due: a form with a date field, in a window or headless with a script.
//
//   due                              the window
//   due --headless --script FILE     a session script as the user
#include <apps/launcher.h>
#include <help/library.h>
#include <picker/library.h>

#include "due_form.h"

int main(int argc, char** argv) {
  apps::Program program{
      .name = "due",
      .form = "Due",
      .registerLibraries =
          [](rt::Runtime& runtime) {
            due::registerLibrary(runtime);
            picker::registerLibrary(runtime);  // the date field's button asks the picker
            help::registerLibrary(runtime);
          },
  };
  return apps::launch(program, argc, argv, DUE_FORMS_DIR);
}
