#pragma once
// What the pointer's buttons do to the forms in the image, whatever display system they
// come from: the image's own title bars drag their forms, the control-menu box opens the
// control menu, everything else goes to the runtime. Menus and message boxes take every
// press while they are open.

#include <cstdint>
#include <optional>

#include "runtime/geometry.h"

namespace rt {
class Runtime;
}

namespace host {

class FormPointer {
 public:
  // `at` in screen twips; `left` or else the right button.
  void pressed(rt::Runtime& runtime, rt::Point at, bool left);
  void released(rt::Runtime& runtime, rt::Point at, bool left);
  void moved(rt::Runtime& runtime, rt::Point at);
  // Whether a form is being dragged by its title bar.
  bool dragging() const { return drag_.has_value(); }

 private:
  // A form being dragged by its title bar: where the pointer grabbed its client area.
  struct Drag {
    std::uint64_t form;
    rt::Point grab;
  };
  std::optional<Drag> drag_;
};

}  // namespace host
