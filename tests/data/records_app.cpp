// A program with one bound form and no code of its own, as a user's first one would be:
// the launcher's command line and the records library. Its form file and database come
// with --forms; the tests run it on session scripts, and kill it.
#include "apps/launcher.h"
#include "data/record_form.h"

int main(int argc, char** argv) {
  apps::Program program{
      .name = "records",
      .form = "Tasks",
      .registerLibraries = [](rt::Runtime& runtime) { data::registerLibrary(runtime); },
  };
  return apps::launch(program, argc, argv, ".");
}
