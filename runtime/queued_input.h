#pragma once
// A user made of queued steps: each time an event loop needs input, the next step runs.
// Tests and benchmarks use it to press Return while a Wait runs or to pick a menu item.

#include <deque>
#include <functional>

#include "runtime/runtime.h"

namespace rt {

class QueuedInput final : public InputSource {
 public:
  explicit QueuedInput(Runtime& runtime) { runtime.setInput(this); }
  void then(std::function<void(Runtime&)> step) { steps_.push_back(std::move(step)); }
  bool deliverNext(Runtime& runtime) override {
    if (steps_.empty()) return false;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step(runtime);
    return true;
  }
  bool empty() const { return steps_.empty(); }

 private:
  std::deque<std::function<void(Runtime&)>> steps_;
};

}  // namespace rt
