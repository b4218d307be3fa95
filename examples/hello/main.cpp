// hello: a form of its own on the Solvane runtime, in a window or headless with a script.
//
//   hello                              the window
//   hello --headless --script FILE     a session script as the user
#include <apps/launcher.h>
#include <help/library.h>
#include <picker/library.h>

#include "hello_form.h"

int main(int argc, char** argv) {
  apps::Program program{
      .name = "hello",
      .form = "Hello",
      .registerLibraries =
          [](rt::Runtime& runtime) {
            hello::registerLibrary(runtime);
            // The picker and its help window, opened from where Solvane installed them.
            picker::registerLibrary(runtime);
            help::registerLibrary(runtime);
          },
  };
  // Hello.form lies beside the executable (CMakeLists.txt copies it there).
  return apps::launch(program, argc, argv, HELLO_FORMS_DIR);
}
