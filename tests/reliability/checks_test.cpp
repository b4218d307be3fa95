// The random user is only as good as its checks: each broken promise, made by hand on a
// running demo with a shown picker, must be seen and named by its rule.

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <functional>
#include <string>

#include "checks.h"
#include "demo/library.h"
#include "help/library.h"
#include "picker/library.h"
#include "runtime/color.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace reliability {
namespace {

// One running demo with its picker already shown, built afresh for each test. The libraries are
// registered before open() is called, and the picker gets a start date of 2/15/1996, the same day
// as today's date.
struct Demo {
  Demo() {
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    runtime.setToday(rt::Date::fromYmd(1996, 2, 15));
    picker::registerLibrary(runtime);
    help::registerLibrary(runtime);
    demo::registerLibrary(runtime);
    demo = &runtime.open("Calshow");
    picker = &runtime.open("Calpick");
    runtime.pointerTo({1000, 1000});
    picker->call("StartDate", {rt::Value(rt::Date::fromYmd(1996, 2, 15))});
    runtime.advanceTo(40);
  }
  rt::Object& field() const { return *demo->get("Box3").findInside("thedate"); }

  // Declared before the runtime, which takes a reference to it: members are built in this order
  // and destroyed in the reverse one.
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  rt::Form* demo = nullptr;
  rt::Form* picker = nullptr;
};

// One row of the table: the rule expected to fire, the damage that should fire it, and the input
// the checks are told about.
struct Sabotage {
  const char* rule;
  std::function<void(Demo&)> breakIt;
  long waitedMs = 0;                // the last input let this much time pass
  bool typedReturnInField = false;  // or typed into the field and pressed Return
};

// GoogleTest finds this by argument-dependent lookup and prints the rule instead of the raw bytes
// of the struct.
void PrintTo(const Sabotage& s, std::ostream* os) { *os << s.rule; }

// The same 40 ms that the Demo constructor lets the clock reach. Rows that leave waitedMs out
// report a wait of 0.
constexpr long Settled = 40;

class ChecksSee : public ::testing::TestWithParam<Sabotage> {};

TEST_P(ChecksSee, TheBrokenPromise) {
  Demo d;
  Checks checks;
  // A violation already present here would make the later one prove nothing, so the test stops.
  ASSERT_FALSE(checks.after(d.runtime, {.waitedMs = Settled})) << "the demo as it starts breaks nothing";
  GetParam().breakIt(d);
  InputInfo input{.waitedMs = GetParam().waitedMs};
  // The whole input is replaced, so a row's waitedMs no longer counts once typedReturnInField is
  // set.
  if (GetParam().typedReturnInField) input = {.keyedField = &d.field(), .typed = true, .returnKey = true};
  auto v = checks.after(d.runtime, input);
  ASSERT_TRUE(v) << "not seen: " << GetParam().rule;
  EXPECT_EQ(v->rule, GetParam().rule) << v->detail;
  EXPECT_FALSE(v->detail.empty());
}

// The last two rows write the same text into the field; the reported input alone decides which of
// the two rules is expected.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChecksSee,
    ::testing::Values(Sabotage{"error report",
                               [](Demo& d) { d.runtime.reportError("Calpick.form: object \"x\": failed"); }},
                      Sabotage{"picker texts", [](Demo& d) { d.picker->get("day1").setText("16"); }},
                      Sabotage{"picker date",
                               [](Demo& d) {
                                 // Both texts get the same 30, so they still agree with each
                                 // other, unlike in the row above; February 1996 ends on the 29th.
                                 for (const char* t : {"day", "day1"}) d.picker->get(t).setText("30");
                               }},
                      Sabotage{"one lit cell", [](Demo& d) { d.picker->get("#s20").setFill(rt::White); }},
                      Sabotage{"grid settled", [](Demo& d) { d.picker->get("#s30").setVisible(false); }, Settled},
                      Sabotage{"timer left armed", [](Demo& d) { d.picker->get("DATEBOX").setTimer(1000); }, Settled},
                      Sabotage{"picker inside",
                               [](Demo& d) {
                                 const rt::Rect at = d.picker->position();
                                 d.picker->setPosition({d.runtime.application().right() + 100, at.y, at.w, at.h});
                               }},
                      Sabotage{"wait ends with a date", [](Demo& d) { d.picker->hide(); }},
                      Sabotage{"date field", [](Demo& d) { d.field().setText("2/30/1995"); }},
                      Sabotage{"typed text reported", [](Demo& d) { d.field().setText("2/30/1995"); }, 0, true}),
    [](const auto& info) {
      // GoogleTest takes letters, digits and underscores in a parameter name, so "one lit cell"
      // becomes "onelitcell". Two rules that differ just in blanks would collide.
      std::string name;
      for (char c : std::string(info.param.rule))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

}  // namespace
}  // namespace reliability
