// Failures about an object read `FILE:LINE: object "NAME": what went wrong`, the line
// being where the object starts in its form file; binding names the kinds involved.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/behavior.h"
#include "runtime/error.h"
#include "runtime/formfile/loader.h"
#include "runtime/runtime.h"

namespace {

using namespace rt;

constexpr std::string_view kFormText = R"({
  "size": [3000, 2000],
  "pages": [
    {"name": "MainPage", "size": [3000, 2000], "objects": [
      {"kind": "box", "name": "Group", "position": [0, 0], "size": [1000, 1000]},
      {"kind": "text", "name": "Label", "position": [0, 0], "size": [1000, 300],
       "text": "not a number"}
    ]}
  ]
})";

struct Failure {
  const char* name;
  std::function<void(Form&)> act;
  const char* message;
};

// Without this, gtest would print a failing parameter as raw bytes.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

// The second row asks for "label" and expects "Label" back: the lookup ignores case, while the
// message takes the name the object itself carries.
const Failure kFailures[] = {
    {"BindingAMissingObjectNamesTheKindWanted", [](Form& f) { bind<Behavior>(f, "Nope", Kind::Box); },
     "Bind.form: object \"Nope\": no such box to bind"},
    {"BindingAnObjectOfAnotherKindNamesBothKinds", [](Form& f) { bind<Behavior>(f, "label", Kind::Box); },
     "Bind.form:6: object \"Label\": is a text, but its library binds a box to it"},
    {"BindingTwiceNamesTheObject",
     [](Form& f) {
       // The first bind has to succeed; the second then finds Group taken and throws.
       bind<Behavior>(f, "Group", Kind::Box);
       bind<Behavior>(f, "Group", Kind::Box);
     },
     "Bind.form:5: object \"Group\": is already bound"},
    {"ALookupFromAnObjectNamesIt", [](Form& f) { f.get("Label").get("nosuch"); },
     "Bind.form:6: object \"Label\": no object named \"nosuch\""},
    {"ALookupOnTheFormNamesTheFormObject", [](Form& f) { f.get("nosuch"); },
     "Bind.form:1: object \"#Form1\": no object named \"nosuch\""},
    {"TextThatIsNoNumber", [](Form& f) { f.get("Label").number(); },
     "Bind.form:6: object \"Label\": \"not a number\" is not a whole number"},
    {"AMethodOfAnObjectWithoutBehaviour", [](Form& f) { f.get("Group").call("Launch"); },
     "Bind.form:5: object \"Group\": no method \"Launch\""},
    {"AMethodTheBehaviourLacks",
     [](Form& f) {
       // Plain Behavior has no Launch, so the message is the same as for Group with no behaviour
       // at all.
       bind<Behavior>(f, "Group", Kind::Box);
       f.get("Group").call("Launch");
     },
     "Bind.form:5: object \"Group\": no method \"Launch\""},
};

class ObjectErrors : public testing::TestWithParam<Failure> {};

TEST_P(ObjectErrors, NameTheFileTheLineAndTheObject) {
  VirtualClock clock;
  Runtime runtime(clock);
  Form& form =
      runtime.openBuilt("Bind", "/tmp/Bind.form", [](Form& f) { loadFormText(f, kFormText, "Bind.form", "/tmp"); });
  try {
    GetParam().act(form);
    // Reached when the act returns without throwing. ADD_FAILURE records the miss and throws
    // nothing, so the handler below is not entered.
    ADD_FAILURE() << "no failure";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// gtest makes these names part of the test name, so they must be unique and hold letters, digits
// and underscores alone.
INSTANTIATE_TEST_SUITE_P(Failures, ObjectErrors, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST(ObjectErrors, AnObjectBuiltInCodeHasNoLine) {
  VirtualClock clock;
  Runtime runtime(clock);
  // The builder adds nothing and no form text is read, so the root has no line and the message
  // goes from the file name straight to the object.
  Form& form = runtime.openBuilt("Built", "/tmp/Built.form", [](Form&) {});
  EXPECT_EQ(objectMessage(form.root(), "failed"), "Built.form: object \"#Form1\": failed");
}

}  // namespace
