#include "picker/library.h"

#include <string_view>

#include "picker/date_box.h"
#include "picker/drag.h"
#include "picker/mouse.h"
#include "picker/picker_form.h"
#include "picker/week.h"
#include "runtime/runtime.h"

namespace picker {
namespace {

struct DateTextSpec {
  std::string_view name;
  DateTextMenu::Menu menu;
  bool shadow;
};

constexpr DateTextSpec kDateTexts[] = {
    {"month", DateTextMenu::Menu::Month, false},
    {"month1", DateTextMenu::Menu::Month, true},
    {"year", DateTextMenu::Menu::Year, false},
    {"year1", DateTextMenu::Menu::Year, true},
};

struct ArrowSpec {
  std::string_view name;
  std::string_view mirrored;  // the arrow pointing the other way, which takes the step from the right
  ArrowBitmap::Move move;
  Step step;
  bool up;
  int repeatMs;
  const char* spoken;  // what assistive technology calls the arrow
};

// Months run forward faster than back. In a right-to-left week the days run leftwards, so
// the arrows pointing left step forward: the arrows swap their steps, not their places.
constexpr ArrowSpec kArrows[] = {
    {"RightBit", "LeftBit", &DateBox::cpAddMonth, &addMonth, true, 5, "Next month"},
    {"LeftBit", "RightBit", &DateBox::cpAddMonth, &addMonth, false, 20, "Previous month"},
    {"RightBit1", "LeftBit1", &DateBox::cpAddYear, &addYear, true, 20, "Next year"},
    {"LeftBit1", "RightBit1", &DateBox::cpAddYear, &addYear, false, 20, "Previous year"},
};

// Every object of Calpick that carries behaviour, bound in one place; a missing name
// fails here, naming the form file and the object.
void bindCalpick(rt::Form& form) {
  auto& pickerForm = rt::bind<PickerForm>(form, "#Form1", rt::Kind::Form);
  // Its stored title is a name no person should hear; its window shows none.
  form.root().setAccessibleName("Pick a date");
  auto& calendar = rt::bind<DateBox>(form, "DATEBOX", rt::Kind::Box);
  pickerForm.wire(calendar);
  calendar.wire(pickerForm);
  auto& dayCells = rt::bind<DayCells>(form, "DrgBox", rt::Kind::Box);
  dayCells.wire(calendar);
  calendar.wire(dayCells);
  rt::bind<WeekdayHeader>(form, "#Text76", rt::Kind::Text).wire(pickerForm);
  for (int column = 1; column <= 7; ++column)
    rt::bind<WeekdayHeader>(form, weekdayName(column), rt::Kind::Text).wire(pickerForm);
  rt::bind<AboutCell>(form, "#AboutBox", rt::Kind::Text).wire(calendar);
  form.get("#AboutBox").setAccessible(rt::Accessible(rt::AccessibleRole::Button, "Help"));
  for (const DateTextSpec& t : kDateTexts)
    rt::bind<DateTextMenu>(form, t.name, rt::Kind::Text).wire(calendar, t.menu, t.shadow);
  const bool rightToLeft = form.runtime().calendarNames().rightToLeft;
  for (const ArrowSpec& a : kArrows) {
    const std::string_view name = rightToLeft ? a.mirrored : a.name;
    rt::bind<ArrowBitmap>(form, name, rt::Kind::Bitmap).wire(pickerForm, calendar, a.move, a.step, a.up, a.repeatMs);
    form.get(name).setAccessible(rt::Accessible(rt::AccessibleRole::Button, a.spoken));
  }
}

}  // namespace

void registerLibrary(rt::Runtime& runtime) { runtime.registerLibrary("picker", bindCalpick); }

}  // namespace picker
