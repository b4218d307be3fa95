#pragma once
// What assistive technology is told about an object where its kind alone says too little:
// a form library sets it on the objects whose role or name only its code knows (a box
// that is a calendar, a bitmap that steps a month). The runtime only keeps it.

#include <string>
#include <utility>
#include <vector>

namespace rt {

class Object;

enum class AccessibleRole {
  FromKind,     // what the object's kind says (a box a panel, a text a label, ...)
  Calendar,     // a month of days; its name says the selected date
  TableCell,    // one day of a calendar
  Button,       // pressed with the mouse, whatever its kind
  PageTabList,  // a folder of tabbed pages
  PageTab,      // one tab of a folder
  Ignored,      // drawn for looks only: left out with everything inside it
};

struct Accessible {
  explicit Accessible(AccessibleRole r = AccessibleRole::FromKind, std::string n = {}) : role(r), name(std::move(n)) {}

  AccessibleRole role;
  // Said in place of the object's text; empty: its text, if any.
  std::string name;
  // Said after the name, as what it is about (a dialog's prompt); empty: nothing.
  std::string description;
  bool selected = false;
  // False while it is shown dimmed and takes no press (a day outside the range, an arrow
  // whose step would not move the date), so that it is said to be unavailable.
  bool enabled = true;
  // The form's keys act on this object while no object of the form has the focus, so it
  // counts as focused then (a calendar driven by the arrow keys).
  bool takesKeys = false;
  // The object of the same form that it acts on (a field's button, the field), if any.
  const Object* controls = nullptr;
  // Facts a program reads rather than a person hears, as name and value (a calendar's
  // "date", "1994-10-01").
  std::vector<std::pair<std::string, std::string>> attributes;
  friend bool operator==(const Accessible&, const Accessible&) = default;
};

}  // namespace rt
