// What the installed system does with bad input that other suites do not already meet
// through the whole demo: damaged or incomplete form files of the picker, the help form
// and the demo itself, typed dates at the ends of the years 1 to 9999, and a picker held
// at those ends. Each case shows what the user sees and that nothing is lost: the field
// keeps its value and the next request still works. docs/errors.md lists every case.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "demo/library.h"
#include "help/library.h"
#include "picker/library.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// The three form files in a directory of their own, any of them edited, and a runtime
// with every library, as calshow sets it up.
class Installed : public ::testing::Test {
 protected:
  Installed() {
    dir = fs::path(::testing::TempDir()) / "reliability" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"Calshow.form", "Calpick.form", "Calhint.form"}) restore(f);
    runtime.setWorkingDirectory(dir);
    runtime.setToday(today);
    picker::registerLibrary(runtime);
    help::registerLibrary(runtime);
    demo::registerLibrary(runtime);
  }
  ~Installed() override { fs::remove_all(dir); }

  void restore(const std::string& file) {
    fs::copy_file(fs::path(DP_FORMS_DIR) / file, dir / file, fs::copy_options::overwrite_existing);
  }
  // Replaces the first `from` in the file by `to`.
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::ifstream in(dir / file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << file << " has no " << from;
    s.replace(at, from.size(), to);
    std::ofstream(dir / file, std::ios::trunc) << s;
  }

  rt::Form& openDemo() { return *(demo = &runtime.open("Calshow")); }
  rt::Object& field(const char* box) const { return *demo->get(box).findInside("thedate"); }
  void click(const rt::Object& o) {
    const rt::Rect r = o.screenRect();
    runtime.pointerTo({r.x + r.w / 2, r.y + r.h / 2});
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }
  void key(int vk, rt::Modifiers mods = {}) { runtime.key({vk, "", mods}); }
  void type(const std::string& text) {
    for (char c : text) runtime.key({0, std::string(1, c), {}});
  }
  // While the picker waits: `steps`, then Return.
  void whenPickerWaits(const std::vector<std::function<void()>>& steps = {}) {
    for (auto& s : steps) user.then([s](rt::Runtime&) { s(); });
    user.then([](rt::Runtime& r) { r.key({rt::VK_Return, "", {}}); });
  }
  int pickersOpen() const {
    int n = 0;
    for (rt::Form* f : runtime.forms()) n += rt::sameName(f->fileName(), "Calpick");
    return n;
  }

  const rt::Date today = rt::Date::fromYmd(2024, 3, 15);
  fs::path dir;
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  testing_support::QueuedInput user{runtime};
  rt::Form* demo = nullptr;
};

// -- The picker's form file ------------------------------------------------------------

struct DamagedPicker {
  const char* name;
  const char* from;  // "" removes the file
  const char* to;
  const char* shown;  // what the status line names after "The date picker could not be opened: "
};
void PrintTo(const DamagedPicker& c, std::ostream* os) { *os << c.name; }

class DamagedPickerFile : public Installed, public ::testing::WithParamInterface<DamagedPicker> {};

TEST_P(DamagedPickerFile, IsReportedOnTheStatusLineAndTheFieldKeepsItsDate) {
  const DamagedPicker& c = GetParam();
  if (*c.from) edit("Calpick.form", c.from, c.to);
  else fs::remove(dir / "Calpick.form");
  openDemo();
  field("Box1").setText("7/4/2001");

  click(demo->get("#Button47"));
  EXPECT_EQ(field("Box1").text(), "7/4/2001");
  const std::string opening = "The date picker could not be opened: ";
  EXPECT_EQ(runtime.status().rfind(opening, 0), 0u) << runtime.status();
  EXPECT_NE(runtime.status().find(c.shown), std::string::npos) << runtime.status();
  EXPECT_EQ(pickersOpen(), 0) << "a picker that could not be read is not left open";
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
  EXPECT_TRUE(user.empty());

  // Once the file is put right, the next press opens the picker: nothing was lost.
  restore("Calpick.form");
  whenPickerWaits({[this] { key(rt::VK_Right); }});
  click(demo->get("#Button47"));
  EXPECT_EQ(field("Box1").text(), "7/5/2001");
  EXPECT_EQ(pickersOpen(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPickerFile,
    ::testing::Values(DamagedPicker{"Missing", "", "", "Calpick.form\" not found"},
                      DamagedPicker{"NotJson", "{", "[", "Calpick.form:2:11: syntax error"},
                      DamagedPicker{"UnknownKey", "\"titleBar\"", "\"titlebar\"", "unknown key \"titlebar\""},
                      DamagedPicker{"NoObjectToBind", "\"DATEBOX\"", "\"DATEBOXES\"",
                                    "Calpick.form: object \"DATEBOX\": no such box to bind"},
                      DamagedPicker{"NoDateText", "\"name\": \"day1\"", "\"name\": \"dayOne\"",
                                    "no object named \"day1\""},
                      DamagedPicker{"NoDayCell", "\"name\": \"#s5\"", "\"name\": \"#t5\"", "no object named \"#s5\""}),
    [](const auto& info) { return std::string(info.param.name); });

// -- The help form's file --------------------------------------------------------------

struct DamagedHelp {
  const char* name;
  const char* from;  // "" removes the file
  const char* to;
  const char* reported;  // the start of the error report
};
void PrintTo(const DamagedHelp& c, std::ostream* os) { *os << c.name; }

class DamagedHelpFile : public Installed, public ::testing::WithParamInterface<DamagedHelp> {};

// F1 during a request: the failure goes to the error report, the picker keeps waiting
// with its date, and Return still hands the date to the field.
TEST_P(DamagedHelpFile, IsReportedAndThePickerStillGivesItsDate) {
  const DamagedHelp& c = GetParam();
  if (*c.from) edit("Calhint.form", c.from, c.to);
  else fs::remove(dir / "Calhint.form");
  openDemo();
  whenPickerWaits({[this] { key(rt::VK_F1); }, [this] { key(rt::VK_Down); }});
  click(demo->get("#Button43"));

  ASSERT_EQ(runtime.errors().size(), 1u);
  const std::string& report = runtime.errors().front();
  EXPECT_NE(report.find(c.reported), std::string::npos) << report;
  EXPECT_EQ(runtime.formNamed("Calhint"), nullptr);
  EXPECT_EQ(field("Box3").text(), today.plusDays(7).text());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedHelpFile,
                         ::testing::Values(DamagedHelp{"Missing", "", "", "Calhint.form\" not found"},
                                           DamagedHelp{"NotJson", "{", "[", "Calhint.form:2:11: syntax error"},
                                           DamagedHelp{"NoObjectToBind", "\"#Button6\"", "\"#Button9\"",
                                                       "Calhint.form: object \"#Button6\": no such button to bind"}),
                         [](const auto& info) { return std::string(info.param.name); });

// -- The demo's own form file ----------------------------------------------------------

struct DamagedDemo {
  const char* name;
  const char* from;  // "" removes the file
  const char* to;
  const char* message;  // the start of the failure of Open("Calshow")
};
void PrintTo(const DamagedDemo& c, std::ostream* os) { *os << c.name; }

class DamagedDemoFile : public Installed, public ::testing::WithParamInterface<DamagedDemo> {};

TEST_P(DamagedDemoFile, FailsToOpenNamingTheFileAndLeavesNoFormOpen) {
  const DamagedDemo& c = GetParam();
  if (*c.from) edit("Calshow.form", c.from, c.to);
  else fs::remove(dir / "Calshow.form");
  try {
    runtime.open("Calshow");
    FAIL() << "the damaged demo form opened";
  } catch (const rt::Error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
  EXPECT_TRUE(runtime.forms().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedDemoFile,
                         ::testing::Values(DamagedDemo{"Missing", "", "", "Calshow.form\" not found"},
                                           DamagedDemo{"BadColour", "\"Gray\"", "\"Grey\"", "unknown colour \"Grey\""},
                                           DamagedDemo{"NoObjectToBind", "\"#Button35\"", "\"#Button99\"",
                                                       "Calshow.form: object \"#Button35\": no such button to bind"},
                                           DamagedDemo{"NoDateFieldText", "\"name\": \"thedate\"",
                                                       "\"name\": \"thedat\"",
                                                       "no field \"thedate\" inside the date field"}),
                         [](const auto& info) { return std::string(info.param.name); });

// -- Typed dates at the ends of the years ----------------------------------------------

struct EdgeDate {
  const char* today;
  const char* typed;
  const char* read;  // the field after Return, or nullptr when it is reported
};
void PrintTo(const EdgeDate& c, std::ostream* os) { *os << c.typed << " on " << c.today; }

class TypedAtTheEdges : public Installed, public ::testing::WithParamInterface<EdgeDate> {};

// A two-digit year near the years 1 and 9999 can name a year that does not exist: it is
// reported as any text that is no date, and the picker is never asked with it.
TEST_P(TypedAtTheEdges, ReadOrReportedNeverOutOfRange) {
  const EdgeDate& c = GetParam();
  runtime.setToday(rt::Date::parse(c.today));
  openDemo();
  rt::Object& f = field("fred");
  click(f);
  type(c.typed);
  key(rt::VK_Return);
  if (c.read) {
    EXPECT_EQ(f.text(), c.read);
    EXPECT_EQ(runtime.status(), "");
    // The field now holds the date as the demo writes it; the button must start the
    // picker on that same date.
    std::string shown = "no picker";
    whenPickerWaits({[&] {
      rt::Form& p = *runtime.formNamed("Calpick");
      shown = p.get("month").text() + " " + p.get("day").text() + " " + p.get("year").text();
    }});
    click(demo->get("#Button51"));
    const rt::Date read = rt::Date::parse(c.read);
    EXPECT_EQ(shown, read.moy() + " " + std::to_string(read.day()) + " " + std::to_string(read.year()))
        << "the picker did not start on " << c.read << "; the status line reads " << runtime.status();
    EXPECT_EQ(f.text(), c.read);
  } else {
    EXPECT_EQ(f.text(), c.typed);
    EXPECT_EQ(runtime.status().rfind("\"" + std::string(c.typed) + "\" is not a date", 0), 0u) << runtime.status();
    click(demo->get("#Button51"));
    EXPECT_EQ(pickersOpen(), 0) << "text that is no date reached the picker";
    EXPECT_EQ(f.text(), c.typed);
  }
  EXPECT_TRUE(runtime.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Years, TypedAtTheEdges,
    ::testing::Values(EdgeDate{"3/15/2024", "1/1/0345", "1/1/345"}, EdgeDate{"3/15/2024", "1/1/0001", "1/1/1"},
                      EdgeDate{"3/15/2024", "12/31/0099", "12/31/99"},
                      EdgeDate{"12/31/9999", "12/31/9999", "12/31/9999"}, EdgeDate{"12/31/9999", "1/1/10000", nullptr},
                      EdgeDate{"12/31/9999", "1/1/19", "1/1/9919"}, EdgeDate{"12/31/9999", "1/1/18", nullptr},  // 10018
                      EdgeDate{"1/1/1", "1/1/0001", "1/1/1"}, EdgeDate{"1/1/1", "1/1/1", "1/1/1"},
                      EdgeDate{"1/1/1", "12/31/0", nullptr},  // the year 0
                      EdgeDate{"1/1/1", "1/1/95", nullptr},   // the year -5
                      EdgeDate{"1/1/1", "1/1/0000", nullptr}),
    [](const auto& info) {
      std::string name = std::string("Typed") + info.param.typed + "On" + info.param.today;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// -- The picker held at the ends of the years ------------------------------------------

struct HeldAtTheEnd {
  const char* start;
  const char* arrow;
  std::vector<rt::KeyInput> keys;
};

TEST_F(Installed, ThePickerStopsAtTheEndsOfTheYearsAndStillGivesItsDate) {
  const rt::Modifiers shift{.shift = true}, ctrl{.ctrl = true};
  const HeldAtTheEnd cases[] = {
      {"12/31/9999",
       "RightBit",
       {{rt::VK_Next, "", {}},
        {rt::VK_Next, "", shift},
        {rt::VK_Down, "", ctrl},
        {rt::VK_Next, "", ctrl},
        {rt::VK_End, "", ctrl}}},
      {"12/31/9999", "RightBit1", {}},
      {"1/1/0001",
       "LeftBit",
       {{rt::VK_Prior, "", {}},
        {rt::VK_Prior, "", shift},
        {rt::VK_Up, "", ctrl},
        {rt::VK_Prior, "", ctrl},
        {rt::VK_Home, "", ctrl},
        {rt::VK_Left, "", {}}}},
      {"1/1/0001", "LeftBit1", {}},
  };
  openDemo();
  for (const HeldAtTheEnd& c : cases) {
    field("Box1").setText(c.start);
    whenPickerWaits({[&] {
      rt::Form& picker = *runtime.formNamed("Calpick");
      for (const rt::KeyInput& k : c.keys) runtime.key(k);
      click(picker.get(c.arrow));
      // Held for a second: a step at the press, at 400 ms, then one every 5 or 20 ms.
      const rt::Rect r = picker.get(c.arrow).screenRect();
      runtime.pointerTo({r.x + r.w / 2, r.y + r.h / 2});
      runtime.mouseButton(true);
      runtime.advanceTo(clock.now() + 1000);
      runtime.mouseButton(false);
      runtime.advanceTo(clock.now() + 100);
      EXPECT_FALSE(runtime.nextTimerDue()) << c.arrow << ": a timer is still armed after the release";
    }});
    click(demo->get("#Button47"));
    EXPECT_EQ(rt::Date::tryParse(field("Box1").text()), rt::Date::tryParse(c.start)) << c.arrow;
  }
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
}

// -- Control menus ---------------------------------------------------------------------

// The picker has no control menu: Alt+Space during a request opens nothing, and the
// request goes on to give its date.
TEST_F(Installed, AltSpaceInThePickerOpensNoMenuAndTheRequestGoesOn) {
  openDemo();
  bool menuOpened = true;
  whenPickerWaits({[this] { key(rt::VK_Space, {.alt = true}); }, [&] { menuOpened = runtime.openMenu() != nullptr; },
                   [this] { key(rt::VK_Right); }});
  click(demo->get("#Button35"));
  EXPECT_FALSE(menuOpened);
  EXPECT_EQ(field("#Box34").text(), today.plusDays(1).text());
  EXPECT_TRUE(runtime.errors().empty());
}

}  // namespace
}  // namespace reliability
