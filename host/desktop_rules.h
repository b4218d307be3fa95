#pragma once
// What a program decides about its forms' windows on the desktop (host::Desktop).

#include <functional>
#include <string>

namespace rt {
class Form;
class Runtime;
}  // namespace rt

namespace host {

struct DesktopRules {
  // Runs before a form's window appears (again, after the form was hidden); may move the
  // form. Unset: each window appears where its form is.
  std::function<void(rt::Runtime&, rt::Form&)> place;
  // The title of a form's window. Unset: the form's own title.
  std::function<std::string(const rt::Form&)> title;
};

}  // namespace host
