// tasks: a form on a table of tasks in an SQLite database, its due dates from the picker.
//
//   tasks                              the window
//   tasks --headless --script FILE     a session script as the user
//   TASKS_DATABASE=FILE tasks          another database than the user's own
#include <apps/launcher.h>
#include <help/library.h>
#include <picker/library.h>

#include "tasks_form.h"

int main(int argc, char** argv) {
  apps::Program program{
      .name = "tasks",
      .form = "Tasks",
      .registerLibraries =
          [](rt::Runtime& runtime) {
            tasks::registerLibrary(runtime);
            picker::registerLibrary(runtime);
            help::registerLibrary(runtime);
          },
  };
  return apps::launch(program, argc, argv, TASKS_FORMS_DIR);
}
