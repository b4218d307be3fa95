// The runtime's attendant: served each time a loop is about to wait, its own input run
// before the wait, and the wake-up it asks for when the input source cannot watch it.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runtime/clock.h"
#include "runtime/queued_input.h"
#include "runtime/runtime.h"
#include "runtime/screen.h"

namespace {

// Counts its services; gives the runtime a status message as input on the first.
class Recorder final : public rt::Attendant {
 public:
  bool serve(rt::Runtime& runtime) override {
    served.push_back(static_cast<int>(runtime.status().size()));
    if (pressPending) {
      pressPending = false;
      runtime.message("pressed");
      return true;
    }
    return false;
  }
  std::vector<int> descriptors() const override { return {}; }
  std::optional<rt::Millis> timeout(bool watching) const override {
    if (watching) return std::nullopt;
    return 5;
  }
  std::vector<int> served;
  bool pressPending = true;
};

TEST(Attendant, ServedBeforeEachWaitAndItsInputRunsFirst) {
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  rt::QueuedInput user(runtime);
  Recorder attendant;
  runtime.setAttendant(&attendant);
  std::vector<std::string> statusAtInput;
  user.then([&](rt::Runtime& r) { statusAtInput.push_back(r.status()); });
  EXPECT_THROW(runtime.run(), rt::SessionEnded);
  // First service: it presses; the loop serves again before the user's turn, which sees
  // what the press did; then once more before the input runs out.
  EXPECT_EQ(attendant.served, (std::vector<int>{0, 7, 7}));
  EXPECT_EQ(statusAtInput, std::vector<std::string>{"pressed"});
}

TEST(Attendant, WakeUpIsItsPeriodOnlyForASourceThatCannotWatchIt) {
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  EXPECT_EQ(runtime.nextWakeUp(), std::nullopt);
  Recorder attendant;
  runtime.setAttendant(&attendant);
  EXPECT_EQ(runtime.nextWakeUp(), 5);
  EXPECT_EQ(runtime.nextWakeUp(true), std::nullopt);
  runtime.setAttendant(nullptr);
  EXPECT_EQ(runtime.nextWakeUp(), std::nullopt);
}

}  // namespace
