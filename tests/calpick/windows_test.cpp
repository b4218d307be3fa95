// Where the help form goes beside the picker on the desktop, and what the windows are
// called: the rule alone as a table, then on the real forms.

#include <gtest/gtest.h>

#include "apps/calpick_windows.h"
#include "help/library.h"
#include "picker/library.h"
#include "runtime/constants.h"
#include "runtime/form.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace {

// Checks where the help window is placed beside the picker and what titles the windows get. The
// table cases call besideOf with plain rectangles, so every expected point can be worked out by
// hand. The fixture then opens the real forms in a runtime on a virtual clock and passes them to
// the rules calpickDesktop returns. The last tests cover the title given to the picker's window
// and the cleaning of that text by titleLine.
struct Case {
  const char* what;
  rt::Rect other;
  rt::Rect area;
  rt::Point expected;
};
// GoogleTest finds this overload by argument type, so a failing case is reported by its label.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// The help form's window (title bar included) beside the picker's.
constexpr rt::Size kHelp{5625, 6585};

class BesideOf : public testing::TestWithParam<Case> {};

TEST_P(BesideOf, KeepsTheWindowInTheArea) {
  const Case& c = GetParam();
  const rt::Point at = apps::besideOf(c.other, kHelp, c.area);
  EXPECT_EQ(at, c.expected);
  // Only the top and left edges are checked for every case: a window 6585 high cannot also end
  // inside an area 6000 high.
  EXPECT_GE(at.x, c.area.x);
  EXPECT_GE(at.y, c.area.y);
}

// The expected points include a gap of 60. At x 7276 the help starts at 7276 + 2039 + 60 = 9375
// and ends at exactly 15000; one twip further it would end at 15001, so it goes left, to 7277 - 60
// - 5625 = 1592.
INSTANTIATE_TEST_SUITE_P(
    Calpick, BesideOf,
    testing::Values(
        Case{"right", {1000, 1000, 2039, 2309}, {0, 0, 15000, 11000}, {3099, 1000}},
        Case{"right, ending on the edge", {7276, 1000, 2039, 2309}, {0, 0, 15000, 11000}, {9375, 1000}},
        Case{"left, one twip too few on the right", {7277, 1000, 2039, 2309}, {0, 0, 15000, 11000}, {1592, 1000}},
        Case{"left of an area away from the origin",
             {20000, 2000, 2039, 2309},
             {9000, 600, 13500, 11000},
             {14315, 2000}},
        Case{"neither side: under it", {2000, 1000, 2039, 2309}, {0, 0, 7000, 11000}, {1375, 3369}},
        Case{"neither side nor under: over it", {500, 8000, 2039, 2309}, {0, 0, 7000, 11000}, {500, 1355}},
        Case{"nowhere beside: against the right edge", {2000, 1000, 2039, 2309}, {0, 0, 7000, 8000}, {1375, 1000}},
        Case{"pulled up to end in the area", {1000, 9000, 2039, 2309}, {0, 0, 15000, 11000}, {3099, 4415}},
        Case{"taller than the area: at its top", {1000, 1000, 2039, 2309}, {0, 600, 15000, 6000}, {3099, 600}}),
    [](const auto& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so labels that differ only in
      // punctuation would collide. The cast is needed because isalnum is undefined for negative
      // char values.
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

class CalpickWindows : public testing::Test {
 protected:
  CalpickWindows() {
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    picker::registerLibrary(runtime);
    help::registerLibrary(runtime);
    runtime.setApplication({0, 0, 15360, 11520});
    picker = &runtime.open("Calpick");
  }
  // The help form as F1 in the picker opens it.
  rt::Form& openHelp() {
    runtime.key(testing_support::keyOf(rt::VK_F1));
    runtime.sleep();
    rt::Form* help = runtime.attach("Calpick V2.0");
    EXPECT_TRUE(help && help->visible());
    return *help;
  }

  // Declared before the runtime, which is constructed from it: members are built in this order.
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  rt::Form* picker = nullptr;
};

TEST_F(CalpickWindows, TheHelpFormGoesLeftOfAPickerNearTheRightEdge) {
  runtime.pointerTo({14000, 3000});
  picker->call("StartDate", {rt::Value(rt::Date::parse("10/1/1994"))});
  rt::Form& help = openHelp();
  apps::calpickDesktop("When?").place(runtime, help);
  const rt::Rect p = picker->windowRect(), h = help.windowRect();
  EXPECT_EQ(h.right() + apps::BesideGap, p.x);
  EXPECT_EQ(h.y, p.y);
  // The client area moved with its title bar.
  EXPECT_EQ(help.position().y, h.y + rt::Form::TitleBarHeight);
}

TEST_F(CalpickWindows, NothingMovesWithoutAShownPicker) {
  rt::Form& help = runtime.open("Calhint");
  runtime.sleep();
  const rt::Rect before = help.position();
  apps::calpickDesktop("When?").place(runtime, help);
  EXPECT_EQ(help.position(), before);
  // Nor is the picker moved beside itself.
  runtime.pointerTo({1000, 1000});
  picker->call("StartDate", {rt::Value(rt::Date::parse("10/1/1994"))});
  const rt::Rect at = picker->position();
  // The picker has been shown by now, so this covers a different case from the hidden picker
  // above.
  apps::calpickDesktop("When?").place(runtime, *picker);
  EXPECT_EQ(picker->position(), at);
}

TEST_F(CalpickWindows, TheTitleNamesThePickersWindowOnly) {
  rt::Form& help = runtime.open("Calhint");
  const host::DesktopRules titled = apps::calpickDesktop("When?");
  EXPECT_EQ(titled.title(*picker), "When?");
  EXPECT_EQ(titled.title(help), "Calpick V2.0");
  EXPECT_EQ(picker->title(), "DoveDuzi");  // callers still find the picker by its own title
}

TEST_F(CalpickWindows, TheTitleShowsNoControlCharactersNorRunsOfSpaces) {
  struct Row {
    const char* given;
    const char* shown;
  };
  // A run collapses to one space and is dropped at either end. The two bytes c2 85 encode one
  // control character and give one space, while the no-break space c2 a0 stays, even after an
  // ordinary space.
  for (const Row& r :
       {Row{"Day\tof the meeting", "Day of the meeting"}, Row{"Name:\t\t  Date", "Name: Date"},
        Row{"\t Due? \t", "Due?"}, Row{"a\rb\nc\177d\033e", "a b c d e"}, Row{"C1\xc2\x85next", "C1 next"},
        Row{"caf\xc3\xa9 \xc2\xa0ok", "caf\xc3\xa9 \xc2\xa0ok"}, Row{"\t\t", ""}, Row{"", ""}})
    EXPECT_EQ(apps::titleLine(r.given), r.shown) << r.given;
  // The picker's window gets its title through it.
  EXPECT_EQ(apps::calpickDesktop("Start:\tdate").title(*picker), "Start: date");
}

}  // namespace
