#pragma once
// The help form library: the picker's key reference and credits (form file Calhint).

namespace rt {
class Form;
class Runtime;
}  // namespace rt

namespace help {

// Registers the library "help", whose binder is bindForm.
void registerLibrary(rt::Runtime& runtime);
// Binds the help form's behaviour to a freshly loaded Calhint form.
void bindForm(rt::Form& form);

}  // namespace help
