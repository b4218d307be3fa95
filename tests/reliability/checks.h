#pragma once
// What a user of the demo relies on, checked after every input: the picker's date texts
// and shadows agree and make a date, one day cell at most is lit, a shown picker lies in
// the application window, the date fields hold dates (or what the user typed, reported
// once read; a date the demo wrote reads back as itself), each finished Wait handed a
// date to a field, nothing reached the error report, and once time has passed with no
// button held, no timer is left armed and the grid shows the selected month.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "runtime/geometry.h"

namespace rt {
class Form;
class Object;
class Runtime;
}  // namespace rt

namespace reliability {

// A broken promise: which one (stable, so that shrinking keeps to the same fault) and what
// was seen.
struct Violation {
  std::string rule;
  std::string detail;
};

// What the last input was, as far as the checks care.
struct InputInfo {
  // The date field that had the keyboard focus when a key was pressed, if any.
  rt::Object* keyedField = nullptr;
  bool typed = false;      // the key (or text) types characters or deletes them
  bool returnKey = false;  // Return was pressed
  long waitedMs = 0;       // a `wait` line: how long
};

class Checks {
 public:
  // Before an input is performed: remembers where its keys will go.
  InputInfo before(const rt::Runtime& runtime, bool typing, bool returnKey, long waitedMs) const;
  // After the input (and whatever it set off) has run.
  std::optional<Violation> after(const rt::Runtime& runtime, const InputInfo& input);

 private:
  struct PickerSeen {
    bool visible = false;
    bool dragged = false;
    rt::Point shownAt;
  };

  std::optional<Violation> pickerTexts(rt::Form& picker) const;
  std::optional<Violation> pickerGrid(rt::Form& picker, bool settled) const;
  std::optional<Violation> pickerPlace(const rt::Runtime& runtime, rt::Form& picker, PickerSeen& seen) const;
  std::optional<Violation> waitEnded(const rt::Runtime& runtime, rt::Form& picker) const;
  std::optional<Violation> dateFields(const rt::Runtime& runtime, const InputInfo& input);

  std::size_t errorsSeen_ = 0;
  // Only open forms are kept: a form closed and opened again is a new form.
  std::map<std::uint64_t, PickerSeen> pickers_;  // by form serial
  struct FieldSeen {
    std::string text;
    bool written = false;  // by the demo, not typed by the user
  };
  std::map<std::string, FieldSeen> fields_;  // by "serial:full name"
};

}  // namespace reliability
