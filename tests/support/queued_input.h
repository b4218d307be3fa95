#pragma once
// A user for tests: each time an event loop needs input, the next queued step runs.
// Lets a test press keys or pick menu items while a Wait or a popup menu is running.

#include <deque>
#include <functional>

#include "runtime/runtime.h"

namespace testing_support {

class QueuedInput final : public rt::InputSource {
 public:
  explicit QueuedInput(rt::Runtime& runtime) { runtime.setInput(this); }
  void then(std::function<void(rt::Runtime&)> step) { steps_.push_back(std::move(step)); }
  bool deliverNext(rt::Runtime& runtime) override {
    if (steps_.empty()) return false;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step(runtime);
    return true;
  }
  bool empty() const { return steps_.empty(); }

 private:
  std::deque<std::function<void(rt::Runtime&)>> steps_;
};

// Adds an object to `parent` in code, as a form file would.
inline rt::Object& addObject(rt::Object& parent, rt::Kind kind, std::string name, rt::Rect rect) {
  auto o = std::make_unique<rt::Object>(parent.form(), kind, std::move(name));
  o->setRect(rect);
  return parent.addChild(std::move(o));
}

// A key as the host would send it.
inline rt::KeyInput keyOf(int vk, bool shift = false, bool ctrl = false) {
  rt::KeyInput k;
  k.vk = vk;
  k.mods.shift = shift;
  k.mods.ctrl = ctrl;
  return k;
}

}  // namespace testing_support
