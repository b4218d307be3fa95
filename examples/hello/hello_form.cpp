#include "hello_form.h"

#include <runtime/constants.h>
#include <runtime/error.h>
#include <runtime/form.h>
#include <runtime/runtime.h>

namespace hello {
namespace {

// Asks the date picker for a date, starting at today, and writes it into the greeting.
// The picker is found by its window title if it is open (hidden, after the first time),
// else opened from its form file; it hands the date back to the form that waits on it.
void pickDate(rt::Form& form) {
  rt::Runtime& runtime = form.runtime();
  rt::Object& greeting = form.get("greeting");
  try {
    rt::Form* picker = runtime.attach("DoveDuzi");
    if (!picker) picker = &runtime.open("Calpick");
    picker->call("StartDate", {rt::Value(runtime.today())});
    // As a drop-down: Escape or a press outside the picker cancels the request.
    rt::Value picked = picker->wait(rt::Form::WaitStyle::DropDown);
    picker->hide();
    if (const auto* date = std::get_if<rt::Date>(&picked)) greeting.setText("You picked " + date->text());
  } catch (const rt::WaitCancelled&) {
    // The person changed their mind: the greeting stays as it was.
  } catch (const rt::Error& e) {
    // No picker to be had, or it was closed without a date: say so, keep the program.
    runtime.message(std::string("No date: ") + e.what());
  }
}

}  // namespace

void HelloForm::keyPhysical(rt::KeyEvent& e) {
  // The form hears every key first (isPreFilter), and then the keys meant for itself.
  if (e.vCharCode() != rt::VK_F1) return e.passUp();
  e.setErrorCode(rt::UserError);  // F1 is the form's: no object and no default after this
  pickDate(form());
}

void ChangeButton::pushButton(rt::Event&) { form().get("greeting").setText("Hello, world"); }

void PickButton::pushButton(rt::Event&) { pickDate(form()); }

void registerLibrary(rt::Runtime& runtime) {
  runtime.registerLibrary("hello", [](rt::Form& form) {
    rt::bind<HelloForm>(form, "HelloForm", rt::Kind::Form);
    rt::bind<ChangeButton>(form, "change", rt::Kind::Button);
    rt::bind<PickButton>(form, "pick", rt::Kind::Button);
  });
}

}  // namespace hello
