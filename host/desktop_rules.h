#pragma once
// What a program decides about its forms' windows on the desktop (host::Desktop).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/geometry.h"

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
  // The X window the program's forms go over (calpick --attach); 0: none. The usable area
  // is then that of the monitor holding its middle, and `overWindowAt` is told where it
  // is, in screen twips, or nullopt when there is no such window. The Wayland host never
  // calls it: no client there can know where another's windows are.
  std::uint32_t overWindow = 0;
  std::function<void(std::optional<rt::Rect>)> overWindowAt;
};

}  // namespace host
