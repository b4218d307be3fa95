#pragma once
// The behaviour of the Hello form: a greeting, a button that changes it, and a button (or
// F1) that asks the installed date picker for a date and writes it into the greeting.

#include <runtime/behavior.h>

namespace rt {
class Runtime;
}

namespace hello {

// The form's own object: F1 anywhere on the form asks for a date.
class HelloForm : public rt::Behavior {
 public:
  void keyPhysical(rt::KeyEvent& e) override;
};

class ChangeButton : public rt::Behavior {
 public:
  void pushButton(rt::Event& e) override;
};

class PickButton : public rt::Behavior {
 public:
  void pushButton(rt::Event& e) override;
};

// Registers the library "hello" that Hello.form names.
void registerLibrary(rt::Runtime& runtime);

}  // namespace hello
