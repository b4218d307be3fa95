/*
 * StartDate stores a date, which the physical-key handler then steps or passes to formReturn,
 * while opening alone leaves the form hidden.
 */
#include "stub_picker.h"

#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/runtime.h"

namespace demotest {

void StubPicker::open(rt::Event& e) {
  if (!e.isPreFilter()) form().hide();
}

void StubPicker::keyPhysical(rt::KeyEvent& e) {
  // Until StartDate has run there is no date to move or hand back.
  if (e.isPreFilter() || !date) return;
  if (e.vCharCode() == rt::VK_Right) date = date->plusDays(1);
  if (e.vCharCode() == rt::VK_Return) form().formReturn(*date);
}

rt::Value StubPicker::call(std::string_view method, std::vector<rt::Value>& args) {
  if (!rt::sameName(method, "StartDate")) return Behavior::call(method, args);
  date = arg<rt::Date>(method, args, 0);
  // Recorded before the failure branch, so a StartDate that throws still shows up in starts.
  starts.push_back(*date);
  if (failOnStart) throw rt::Error(form().root(), "StartDate failed: no grid to fill");
  if (showOnStart) form().show();
  return {};
}

void registerStubPicker(rt::Runtime& runtime) {
  runtime.registerLibrary("stubpicker", [](rt::Form& f) { rt::bind<StubPicker>(f, "#Form1", rt::Kind::Form); });
}

}  // namespace demotest
