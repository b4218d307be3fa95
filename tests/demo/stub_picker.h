#pragma once
// A stand-in for the picker form with the same face to callers: title "DoveDuzi",
// StartDate(date) shows it, Right moves the date a day on, Return hands it back.
// It records every start date, so tests see what the demo asked for.

#include <vector>

#include "runtime/behavior.h"
#include "runtime/date.h"
#include "runtime/form.h"

namespace demotest {

class StubPicker final : public rt::Behavior {
 public:
  void open(rt::Event& e) override;
  void keyPhysical(rt::KeyEvent& e) override;
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

  std::vector<rt::Date> starts;
  bool showOnStart = true;   // false: a StartDate that fails to show the picker
  bool failOnStart = false;  // a StartDate that fails and says why
  std::optional<rt::Date> date;
};

// Registers the library "stubpicker" that the stub's form file names.
void registerStubPicker(rt::Runtime& runtime);

}  // namespace demotest
