/*
 * Binds the "due" library's objects on a form: a date field limited by its options, and a button
 * that reads the date back through that field's behaviour.
 */
#include "due_form.h"

#include <runtime/behavior.h>
#include <runtime/form.h>
#include <runtime/runtime.h>
#include <solvane/date_field.h>

namespace due {
namespace {

// Save: what the date field holds once its entry is committed.
struct SaveButton : rt::Behavior {
  void pushButton(rt::Event&) override {
    auto& dateField = dynamic_cast<controls::DateField&>(*form().get("due").behavior());
    // With no date held, "saved" keeps its earlier text; otherwise the date is written in the
    // field's own format.
    if (auto d = dateField.date()) form().get("saved").setText("Saved: due on " + dateField.format().write(*d));
  }
};

}  // namespace

void registerLibrary(rt::Runtime& runtime) {
  runtime.registerLibrary("due", [](rt::Form& form) {
    controls::DateFieldOptions options;
    options.field = "date";
    options.earliest = rt::Date::fromYmd(2000, 1, 1);
    options.latest = rt::Date::fromYmd(2099, 12, 31);
    options.required = true;
    controls::bindDateField(form, "due", options);
    rt::bind<SaveButton>(form, "save", rt::Kind::Button);
  });
}

}  // namespace due
