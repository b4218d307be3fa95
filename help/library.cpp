/*
 * Gives the runtime a binder that attaches behaviour classes to a form and a button, each picked
 * by selector.
 */
#include "help/library.h"

#include "help/calhint.h"
#include "runtime/runtime.h"

namespace help {

void bindForm(rt::Form& form) {
  rt::bind<CalhintForm>(form, "#Form1", rt::Kind::Form);
  rt::bind<CloseButton>(form, "#Button6", rt::Kind::Button);
}

void registerLibrary(rt::Runtime& runtime) { runtime.registerLibrary("help", bindForm); }

}  // namespace help
