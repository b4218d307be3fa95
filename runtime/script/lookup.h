#pragma once
// Finding what a script line names: a form by file name or title, and an object by a
// name or by names joined by "." (each inside the one before, at any depth).

#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Form;
class Object;
class Runtime;
}  // namespace rt

namespace rt::script {

// The one open form a script's FORM names: by file name, else by window title; "NAME#2"
// is the second of the forms so named, in the order they were opened. Throws rt::Error
// when none is open under that name, and when the name fits several (listing them).
Form& formNamed(Runtime& runtime, std::string_view word);

// "thedate", "Box3.thedate", "#Form1" (the form's own object). Throws rt::Error naming
// the form and the path when the path picks no object, or more than one (listing them).
Object& objectAt(Form& form, std::string_view path);
// Every object the path picks, in tree order (none, one or several).
std::vector<Object*> objectsAt(Form& form, std::string_view path);

// The name that finds `o` again: its full name, or the form's own name for the form object.
std::string pathOf(const Object& o);

}  // namespace rt::script
