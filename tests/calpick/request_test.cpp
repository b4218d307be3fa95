// calpick's request on the real picker: the chosen date, a picker closed before a choice
// (by the desktop or the time limit), a request cancelled (Escape, a press outside the
// picker), input that ends first.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "apps/calpick_request.h"
#include "picker/library.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace {

using testing_support::keyOf;

// Each test opens the picker, queues its input steps and only then calls askForDate: the call
// returns once the request is over, so whatever should happen during it has to be queued
// beforehand.
class CalpickRequest : public testing::Test {
 protected:
  CalpickRequest() {
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    picker::registerLibrary(runtime);
  }
  rt::Form& openPicker() { return runtime.open("Calpick"); }

  // Declaration order matters: the runtime is built from the clock and the input from the runtime,
  // and they are destroyed in reverse.
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  testing_support::QueuedInput input{runtime};
};

TEST_F(CalpickRequest, GivesTheChosenDateAndHidesThePicker) {
  rt::Form& picker = openPicker();
  input.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Right, false, true)); });  // a month on
  input.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Return)); });
  const apps::DateAnswer a = apps::askForDate(runtime, {rt::Date::parse("1/31/1996")});
  // February 1996 has no 31st, so a month on from January 31 stops at the 29th, the last day of
  // that leap year's month.
  EXPECT_EQ(a.date, rt::Date::parse("2/29/1996"));
  EXPECT_FALSE(a.timedOut);
  EXPECT_FALSE(picker.visible());
}

TEST_F(CalpickRequest, APickerClosedBeforeAChoiceGivesNoDate) {
  rt::Form& picker = openPicker();
  input.then([&](rt::Runtime&) { picker.close(); });
  const apps::DateAnswer a = apps::askForDate(runtime, {rt::Date::parse("10/1/1994")});
  EXPECT_EQ(a.date, std::nullopt);
  EXPECT_FALSE(a.timedOut);
}

TEST_F(CalpickRequest, EscapeOrAPressOutsideEndsTheRequestWithoutADate) {
  const std::vector<std::function<void(rt::Runtime&)>> cancels{
      [](rt::Runtime& r) { r.key(keyOf(rt::VK_Escape)); },
      [](rt::Runtime& r) {
        r.pointerTo({r.application().right() - 15, r.application().bottom() - 15});
        r.mouseButton(true);
      },
  };
  for (const auto& cancel : cancels) {
    rt::Form& picker = openPicker();
    // Away from the application's bottom right corner, so that the press one pixel (15 twips)
    // inside that corner falls outside the picker.
    picker.setPosition({1000, 1000, picker.position().w, picker.position().h});
    runtime.pointerTo({1000, 1000});
    // Moves the highlight first, so a cancelled request has a changed day to discard.
    input.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Right)); });
    input.then(cancel);
    const apps::DateAnswer a =
        apps::askForDate(runtime, {rt::Date::parse("10/1/1994"), std::nullopt, std::nullopt, std::nullopt, 60});
    EXPECT_EQ(a.date, std::nullopt);
    EXPECT_FALSE(a.timedOut);
    EXPECT_FALSE(picker.visible());
    // The request has only hidden the form; closing it lets the next case start from a newly
    // opened one.
    picker.close();
  }
}

// Outside calpick's request the picker keeps its own rule: Escape does nothing.
TEST_F(CalpickRequest, EscapeIsTheRequestsOnly) {
  rt::Form& picker = openPicker();
  input.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Return)); });
  apps::askForDate(runtime, {rt::Date::parse("10/1/1994")});
  // Puts the picker back on show after a finished request, so the Escape that follows meets it
  // with no request running.
  picker.call("StartDate", {rt::Value(rt::Date::parse("10/1/1994"))});
  runtime.key(keyOf(rt::VK_Escape));
  EXPECT_TRUE(picker.isOpen());
  EXPECT_TRUE(picker.visible());
}

TEST_F(CalpickRequest, TheTimeLimitRunsOnTheRuntimesClock) {
  struct Row {
    rt::Millis waited;
    bool timedOut;
  };
  // The limit below is 2 seconds: at 1999 ms Return still chooses the date, while at 2000 ms the
  // time is already up.
  for (const Row& r : {Row{1999, false}, Row{2000, true}}) {
    rt::Form& picker = openPicker();
    // The clock runs on from one row to the next, so each wait is counted from its own start.
    const rt::Millis start = clock.now();
    input.then([&](rt::Runtime& rt) { rt.advanceTo(start + r.waited); });
    input.then([](rt::Runtime& rt) { rt.key(keyOf(rt::VK_Return)); });
    const apps::DateAnswer a =
        apps::askForDate(runtime, {rt::Date::parse("10/1/1994"), std::nullopt, std::nullopt, std::nullopt, 2});
    EXPECT_EQ(a.timedOut, r.timedOut) << r.waited;
    EXPECT_EQ(a.date.has_value(), !r.timedOut) << r.waited;
    if (!r.timedOut) picker.close();
    runtime.sleep();
  }
}

TEST_F(CalpickRequest, InputThatEndsFirstEndsTheRequest) {
  openPicker();
  // Moves the highlight without choosing; with no step left after it, the request throws instead
  // of giving an empty answer.
  input.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Right)); });
  EXPECT_THROW(apps::askForDate(runtime, {rt::Date::parse("10/1/1994")}), rt::SessionEnded);
}

TEST_F(CalpickRequest, FailsWithoutAnOpenPicker) {
  // The fixture has registered the library but opened no form, and askForDate does not open one
  // itself.
  EXPECT_THROW(apps::askForDate(runtime, {rt::Date::parse("10/1/1994")}), rt::Error);
}

}  // namespace
