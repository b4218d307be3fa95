#pragma once
// Time for timers: a virtual clock in tests and headless runs, the real one in the window.

#include <cstdint>

namespace rt {

using Millis = std::int64_t;

/// The time timers run on: rt::VirtualClock in tests and headless runs, the real clock in a window.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Milliseconds since the clock began.
  virtual Millis now() const = 0;
  /// Moves a virtual clock to `t`; the real clock ignores it, its time passes by itself.
  virtual void advanceTo(Millis t) = 0;
};

/// Only moves when told, so timers are tested to the millisecond without sleeping.
class VirtualClock final : public Clock {
 public:
  /// Where the clock was last moved to.
  Millis now() const override { return now_; }
  void advanceTo(Millis t) override {
    if (t > now_) now_ = t;
  }

 private:
  Millis now_ = 0;
};

}  // namespace rt
