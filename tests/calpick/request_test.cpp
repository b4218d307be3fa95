// calpick's request on the real picker: the chosen date, a picker closed before a choice,
// input that ends first.

#include <gtest/gtest.h>

#include "apps/calpick_request.h"
#include "picker/library.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace {

using testing_support::keyOf;

class CalpickRequest : public testing::Test {
 protected:
  CalpickRequest() {
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    picker::registerLibrary(runtime);
  }
  rt::Form& openPicker() { return runtime.open("Calpick"); }

  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  testing_support::QueuedInput input{runtime};
};

TEST_F(CalpickRequest, GivesTheChosenDateAndHidesThePicker) {
  rt::Form& picker = openPicker();
  input.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Right, false, true)); });  // a month on
  input.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Return)); });
  EXPECT_EQ(apps::askForDate(runtime, rt::Date::parse("1/31/1996")), rt::Date::parse("2/29/1996"));
  EXPECT_FALSE(picker.visible());
}

TEST_F(CalpickRequest, APickerClosedBeforeAChoiceGivesNoDate) {
  rt::Form& picker = openPicker();
  input.then([&](rt::Runtime&) { picker.close(); });
  EXPECT_EQ(apps::askForDate(runtime, rt::Date::parse("10/1/1994")), std::nullopt);
}

TEST_F(CalpickRequest, InputThatEndsFirstEndsTheRequest) {
  openPicker();
  input.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Escape)); });  // no cancel: still waiting
  EXPECT_THROW(apps::askForDate(runtime, rt::Date::parse("10/1/1994")), rt::SessionEnded);
}

TEST_F(CalpickRequest, FailsWithoutAnOpenPicker) {
  EXPECT_THROW(apps::askForDate(runtime, rt::Date::parse("10/1/1994")), rt::Error);
}

}  // namespace
