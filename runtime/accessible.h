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
  Table,        // a calendar's grid of days, with its AccessibleGrid
  TableCell,    // one day of a calendar
  Button,       // pressed with the mouse, whatever its kind
  PageTabList,  // a folder of tabbed pages
  PageTab,      // one tab of a folder
  Ignored,      // drawn for looks only: left out with everything inside it
};

// Objects inside a container laid out as a grid (a calendar's days), so that a screen
// reader can go by row and column and say the heading above a cell.
struct AccessibleGrid {
  struct Heading {
    std::string name;                 // "Mo"
    const Object* drawnBy = nullptr;  // the text it is drawn in, which may head every column
    friend bool operator==(const Heading&, const Heading&) = default;
  };
  int columns = 0;
  // Row by row; a hidden cell leaves its place empty, and rows with no cell shown are
  // not counted.
  std::vector<const Object*> cells;
  std::vector<Heading> headings;  // one per column
  // One per row of cells, the first row first (a calendar's week numbers); none: the rows
  // have no headings.
  std::vector<Heading> rowHeadings;
  friend bool operator==(const AccessibleGrid&, const AccessibleGrid&) = default;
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
  // Set on a container whose objects form a grid; empty columns: none.
  AccessibleGrid grid;
  friend bool operator==(const Accessible&, const Accessible&) = default;
};

}  // namespace rt
