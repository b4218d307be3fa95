#pragma once
// The wall clock for the interactive window: milliseconds since the clock was made.

#include <chrono>

#include "runtime/clock.h"

namespace host {

class RealClock final : public rt::Clock {
 public:
  rt::Millis now() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
  }
  // Real time passes by itself.
  void advanceTo(rt::Millis) override {}

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace host
