#pragma once
// The demo form library: the Calshow window with its folder, date fields and help bubble.

namespace rt {
class Form;
class Runtime;
}  // namespace rt

namespace demo {

// Registers the library "demo", whose binder is bindForm.
void registerLibrary(rt::Runtime& runtime);
// Binds the demo form's behaviour (and its folder) to a freshly loaded Calshow form.
void bindForm(rt::Form& form);

}  // namespace demo
