#pragma once
// A runtime on the virtual clock with small forms built in code, and a way to run a
// script against it and read what it printed.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "runtime/behavior.h"
#include "runtime/runtime.h"
#include "runtime/script/session.h"

namespace script_test {

// Adds an object to `parent` at `r` (in the parent's coordinates).
rt::Object& add(rt::Object& parent, rt::Kind kind, std::string name, rt::Rect r);

template <class B>
B& behave(rt::Object& o) {
  auto b = std::make_unique<B>();
  B& ref = *b;
  o.setBehavior(std::move(b));
  return ref;
}

class SessionTest : public ::testing::Test {
 protected:
  // A form "file" with window title `title` at screen (1000, 1000), 4000 x 3000 twips,
  // with one page "MainPage" that `fill` furnishes. `form` is given before the open event.
  rt::Form& openForm(const std::string& file, const std::string& title,
                     const std::function<void(rt::Form& form, rt::Object& page)>& fill);

  int run(const std::string& script) { return rt::runSessionText(runtime, script, hooks); }
  std::string printed() const { return diagnostics.str(); }

  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  std::ostringstream diagnostics;
  rt::SessionHooks hooks{.screenshot = {}, .diagnostics = &diagnostics};
};

}  // namespace script_test
