// Sessions against small forms: the scripted user drives nested loops, menus, boxes,
// timers and keys, and expectations report what they saw.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "runtime/constants.h"
#include "runtime/error.h"

namespace script_test {
namespace {

using rt::Kind;

// -- Behaviours of the test forms ----------------------------------------------------------

// The picker stand-in: hidden when opened; Right moves its date a day on; Return hands
// the date back.
struct PickerForm : rt::Behavior {
  rt::Date date = rt::Date::fromYmd(2000, 1, 1);
  void open(rt::Event& e) override {
    // Prefilter calls are let by, so the form hides on its own open event and not on those passing
    // through to objects inside it.
    if (!e.isPreFilter()) form().hide();
  }
  void keyPhysical(rt::KeyEvent& e) override {
    if (e.isPreFilter()) return e.passUp();
    // The code is compared rather than the text, since neither of these keys types a character.
    if (e.vCharCode() == rt::VK_Right) date = date.plusDays(1);
    // Gives the date to whoever waits on this form; wait() in FetchButton returns it.
    if (e.vCharCode() == rt::VK_Return) form().formReturn(rt::Value(date));
  }
};

// Shows the picker and waits on it, writing the date into "answer". Its catch blocks are
// those of careful form code: they must not stop a session's own unwinding.
struct FetchButton : rt::Behavior {
  // The handler stays open during the wait, so the script's next lines run inside it. When the
  // session ends there, its unwinding passes through this function.
  void pushButton(rt::Event&) override {
    rt::Object& answer = self().get("answer");
    rt::Form* picker = runtime().formNamed("Picker");
    try {
      picker->show();
      // Runs a nested loop until the picker calls formReturn. Showing the picker first lets it
      // take the keys that bring that about.
      rt::Value v = picker->wait();
      picker->hide();
      answer.setText(rt::valueText(v));
    } catch (const rt::Error&) {
      answer.setText("failed");
    } catch (const std::exception&) {
      // Both handlers write "failed", so the tests can tell from "answer" whether the session's
      // unwinding was caught here: it must stay empty.
      answer.setText("failed");
    }
  }
};

// A month text: a press opens a popup menu, the choice is written into the text.
struct MonthMenu : rt::Behavior {
  void mouseDown(rt::MouseEvent&) override {
    // Returns the chosen item, or an empty string if the menu was dismissed, which is shown as
    // "(none)" so that a dismissal differs from an untouched text.
    std::string choice = runtime().popupMenu({"Jan", "Feb", "Mar"});
    self().setText(choice.empty() ? "(none)" : choice);
  }
};

struct WarnButton : rt::Behavior {
  void pushButton(rt::Event&) override {
    // Does not return until the box is closed, so the status line changes after the script's "ok"
    // and not before.
    runtime().msgStop("Careful", "Something to know");
    runtime().message("closed");
  }
};

// Appends its name to the status line at each timer, re-arming itself `repeats` times.
struct Ticker : rt::Behavior {
  // Both are set while the form is being built. The open event comes after that, so open() already
  // finds the right delay.
  int delay = 0;
  int repeats = 0;
  void open(rt::Event&) override { self().setTimer(delay); }
  void timer(rt::Event&) override {
    const std::string& status = runtime().status();
    runtime().message(status.empty() ? self().name() : status + " " + self().name());
    // The count is tested before it is lowered: with 2 the timer fires, arms itself, fires, arms
    // itself and fires a third time, then stops.
    if (repeats-- > 0) self().setTimer(delay);
  }
};

// The form's own methods: SetDay(date) and ShowToday() write into "day".
struct DayMethods : rt::Behavior {
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override {
    if (rt::sameName(method, "SetDay")) {
      // Takes the first argument as a date and writes it in the date's own form, so 10/01/1994
      // becomes 10/1/1994.
      form().get("day").setText(arg<rt::Date>(method, args, 0).text());
      return {};
    }
    if (rt::sameName(method, "ShowToday")) {
      form().get("day").setText(runtime().today().text());
      return {};
    }
    // Other names go to the base class, which ends in the error that the object has no such
    // method.
    return Behavior::call(method, args);
  }
};

// Records the keys that reach the form itself: "vk text +shift +ctrl +alt".
struct KeyRecorder : rt::Behavior {
  std::vector<std::string> seen;
  void keyPhysical(rt::KeyEvent& e) override {
    // Keys on their way to another object are passed along unrecorded, so a key is written down
    // once.
    if (e.isPreFilter()) return e.passUp();
    std::string r = std::to_string(e.vCharCode()) + " '" + e.text() + "'";
    if (e.isShiftKeyDown()) r += " +shift";
    if (e.isControlKeyDown()) r += " +ctrl";
    if (e.isAltKeyDown()) r += " +alt";
    seen.push_back(r);
    // Turns off what the key would do by default, so that Tab or Alt+F4 is recorded without also
    // acting on the form.
    e.disableDefault();
  }
};

// -- Fixture -------------------------------------------------------------------------------

class Session : public SessionTest {
 protected:
  // "Main": a day text, a fetch button with its answer text, a month text with its menu,
  // a warn button, and a date field in each of two boxes (one of them a level deeper).
  void SetUp() override {
    // The file is "Picker" and the title "Pick"; scripts can name a form by either. It is opened
    // before Main and hides itself, which leaves Main with the focus.
    openForm("Picker", "Pick", [](rt::Form& f, rt::Object&) { behave<PickerForm>(f.root()); });
    openForm("Main", "Main window", [](rt::Form& f, rt::Object& page) {
      behave<DayMethods>(f.root());
      add(page, Kind::Text, "day", {100, 200, 1500, 300}).setText("1/1/2000");
      behave<FetchButton>(add(page, Kind::Button, "fetch", {1700, 200, 600, 300}));
      add(page, Kind::Text, "answer", {2400, 200, 1500, 300});
      // behave() returns the behaviour already attached to the text, so self() leads back to the
      // object and its text can be set in the same statement.
      behave<MonthMenu>(add(page, Kind::Text, "month", {100, 600, 900, 300})).self().setText("Oct");
      behave<WarnButton>(add(page, Kind::Button, "warn", {1100, 600, 600, 300}));
      rt::Object& box1 = add(page, Kind::Box, "Box1", {100, 1000, 1800, 900});
      // The extra box puts this field one level deeper than the one in Box2, which lets the name
      // tests skip a level in a path.
      rt::Object& group = add(box1, Kind::Box, "Group", {60, 60, 1600, 700});
      add(group, Kind::Field, "thedate", {60, 60, 1200, 300}).setText("one");
      rt::Object& box2 = add(page, Kind::Box, "Box2", {2000, 1000, 1800, 900});
      add(box2, Kind::Field, "thedate", {60, 60, 1200, 300}).setText("two");
      // Exists and can be found by name, but cannot be clicked.
      add(page, Kind::Text, "hidden", {100, 2200, 900, 300}).setVisible(false);
    });
  }
};

// -- Expectations --------------------------------------------------------------------------

TEST_F(Session, ExpectationsThatHoldLetTheSessionEndWithZero) {
  // A position counts from the parent, here the page, but for #Form1 from the screen. At first the
  // form itself has the focus; one Tab moves it to fetch, since the texts before it do not stop
  // Tab.
  const char* script = R"(# every property through its text form
expect Main day text 1/1/2000
expect Main day value 1/1/2000      # a comment after an action
expect Main day visible TRUE
expect Main hidden visible false
expect Main day fill none
expect Main Box1 frame.style noframe
expect Main day frame.color 0,0,0
expect Main day font.color Black
expect Main day font.style normal
expect Main day position 100,200
expect Main day size 1500,300
expect Main #Form1 title "Main window"
expect Main #Form1 position 1000,1000
expect Main #Form1 size 4000,3000
expect Pick #Form1 visible false
expect Main #Form1 focus true
expect Main fetch focus false
key Tab
expect Main fetch focus true
expect status ""
expect bubble ""
)";
  EXPECT_EQ(run(script), rt::SessionOk) << printed();
  // A session that succeeds prints nothing at all.
  EXPECT_EQ(printed(), "");
}

// One expectation that does not hold and the message it must give, without the closing line break.
struct FailingExpect {
  const char* line;
  const char* printed;
};
void PrintTo(const FailingExpect& c, std::ostream* os) { *os << c.line; }

class FailedExpectation : public Session, public ::testing::WithParamInterface<FailingExpect> {};

TEST_P(FailedExpectation, EndsWithOneNamingLineExpectedAndActual) {
  // Line 3 fails; line 4 would move the clock if the session went on.
  std::string script = std::string("expect Main day text 1/1/2000\n\n") + GetParam().line + "\nwait 10\n";
  EXPECT_EQ(run(script), rt::SessionExpectFailed);
  EXPECT_EQ(printed(), std::string(GetParam().printed) + "\n");
  EXPECT_EQ(clock.now(), 0);
}

// Expected values are brought to the form the property is read in before they are compared and
// printed: 192,192,192 appears as Gray, "1500, 200" loses its space, and a tab is printed as an
// escape. Where there is nothing to compare, as with no open menu, the message says so without
// quotes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FailedExpectation,
    ::testing::Values(FailingExpect{"expect Main day text 1/2/2000",
                                    "line 3: expected Main MainPage.day text \"1/2/2000\", got \"1/1/2000\""},
                      FailingExpect{"expect Main day fill 192,192,192",
                                    "line 3: expected Main MainPage.day fill \"Gray\", got \"none\""},
                      FailingExpect{"expect Main day size 1500, 200",
                                    "line 3: expected Main MainPage.day size \"1500,200\", got \"1500,300\""},
                      FailingExpect{"expect Main #Form1 title \"Main\\twindow\"",
                                    "line 3: expected Main #Form1 title \"Main\\twindow\", got \"Main window\""},
                      FailingExpect{"expect status Ready", "line 3: expected status \"Ready\", got \"\""},
                      FailingExpect{"expect Picker returned 1/1/2000",
                                    "line 3: expected Picker returned \"1/1/2000\", got nothing (no FormReturn yet)"},
                      FailingExpect{"expect menu Jan,Feb", "line 3: expected menu \"Jan,Feb\", got no menu"},
                      FailingExpect{"expect message Careful",
                                    "line 3: expected message \"Careful\", got no message box"}));

// -- Nested loops --------------------------------------------------------------------------

TEST_F(Session, LaterLinesDriveTheWaitThatAClickEntered) {
  // The click does not return before the picker does, so the lines after it are performed by the
  // loop inside wait(). Two Right keys move 1/1/2000 to 1/3/2000; Return hands the date back, and
  // FetchButton hides the picker and writes the answer.
  const char* script = R"(click Main fetch
expect Pick #Form1 visible true
expect Pick #Form1 focus true
key Right
key Right
key Return
expect Main answer text 1/3/2000
expect Picker returned 1/3/2000
expect Pick #Form1 visible false
)";
  EXPECT_EQ(run(script), rt::SessionOk) << printed();
  // The nested loop and the session's own must both have been left.
  EXPECT_EQ(runtime.loopDepth(), 0);
}

TEST_F(Session, FailedExpectationInsideAWaitUnwindsPastTheFormsCatchBlocks) {
  // The second line fails while FetchButton is still waiting, so the end of the session has to
  // travel up through its handlers.
  EXPECT_EQ(run("click Main fetch\nexpect Main answer text done\nkey Return\n"), rt::SessionExpectFailed);
  EXPECT_EQ(printed(), "line 2: expected Main MainPage.answer text \"done\", got \"\"\n");
  EXPECT_EQ(runtime.formNamed("Main")->get("answer").text(), "");  // not "failed", not the date
  EXPECT_FALSE(runtime.formNamed("Picker")->lastReturned());       // line 3 never ran
}

TEST_F(Session, ScriptErrorInsideAWaitEndsWithTwo) {
  // Whether a form exists is known when the line is performed, not when the script is read. The
  // click has therefore run by then, and the error is raised inside the wait.
  EXPECT_EQ(run("click Main fetch\nclick Nowhere day\n"), rt::SessionScriptError);
  EXPECT_EQ(printed(), "line 2: no open form \"Nowhere\"\n");
  EXPECT_EQ(runtime.formNamed("Main")->get("answer").text(), "");
}

TEST_F(Session, RunningOutOfLinesInsideAWaitEndsTheSessionWithZero) {
  // Nobody presses Return, so the wait can never be met. With no lines left the session leaves the
  // wait as it stands and counts as a success, without an answer being written.
  EXPECT_EQ(run("click Main fetch\nkey Right\n"), rt::SessionOk) << printed();
  EXPECT_EQ(runtime.formNamed("Main")->get("answer").text(), "");
  EXPECT_EQ(runtime.loopDepth(), 0);
}

// -- Menus and message boxes ---------------------------------------------------------------

TEST_F(Session, MenuChoiceAndDismissalReachTheCode) {
  // The click stays open in popupMenu while the next two lines look at the menu and choose from
  // it. A minus sign dismisses the menu, so the code receives an empty string and writes "(none)".
  const char* script = R"(click Main month
expect menu Jan, Feb, Mar
menu Feb
expect Main month text Feb
click Main month
menu -
expect Main month text (none)
)";
  EXPECT_EQ(run(script), rt::SessionOk) << printed();
}

TEST_F(Session, MessageBoxIsSeenByTitleAndClosedWithOk) {
  // The empty status while the box is open shows that msgStop has not returned; after "ok" the
  // handler goes on and sets it.
  const char* script = R"(click Main warn
expect message Careful
expect status ""
ok
expect status closed
)";
  EXPECT_EQ(run(script), rt::SessionOk) << printed();
}

// A script whose lines can be read but not carried out, and the reason expected.
struct MisusedLine {
  const char* script;
  const char* printed;
};
void PrintTo(const MisusedLine& c, std::ostream* os) { *os << c.script; }

class MisusedAction : public Session, public ::testing::WithParamInterface<MisusedLine> {};

// These errors appear as a line is reached, so lines before it have already run; the menu row
// depends on this, as its click must open the menu first. The status is the same as for a script
// that cannot be read.
TEST_P(MisusedAction, EndsWithTwoAndTheReason) {
  EXPECT_EQ(run(GetParam().script), rt::SessionScriptError);
  EXPECT_EQ(printed(), std::string(GetParam().printed) + "\n");
}

// A reason that concerns an object keeps the runtime's own wording after the line number. Main was
// built in code, so no line of a form file follows its name. The pointer row names the form by its
// title and the message names it by its file.
INSTANTIATE_TEST_SUITE_P(
    Reasons, MisusedAction,
    ::testing::Values(
        MisusedLine{"menu Feb", "line 1: no menu is open"},
        MisusedLine{"click Main month\nmenu Apr", "line 2: the menu has no item \"Apr\" (it has \"Jan,Feb,Mar\")"},
        MisusedLine{"ok", "line 1: no message box is open"},
        MisusedLine{"expect Main day title x",
                    "line 1: Main.form: object \"day\": title belongs to the form's own object \"#Form1\""},
        MisusedLine{"click Main hidden", "line 1: Main.form: object \"hidden\": not shown, so it cannot be pointed at"},
        MisusedLine{"pointer Pick #Form1",
                    "line 1: Picker.form: object \"#Form1\": not shown, so it cannot be pointed at"},
        MisusedLine{"call Main Launch", "line 1: Main.form: object \"#Form1\": no method \"Launch\""}));

// -- Names ---------------------------------------------------------------------------------

struct NamedObject {
  // Exactly one of the two pointers below is set in each row, and that choice decides what the
  // test expects.
  const char* path;
  const char* text;   // of the one object found, or
  const char* error;  // the reason the path picks none or several
};
void PrintTo(const NamedObject& c, std::ostream* os) { *os << c.path; }

class DottedName : public Session, public ::testing::WithParamInterface<NamedObject> {};

TEST_P(DottedName, PicksExactlyOneObject) {
  const NamedObject& p = GetParam();
  // If the path should fail, "?" merely completes the line: the object is looked up before a text
  // is compared. The status tells the two apart, as a mismatch would give SessionExpectFailed.
  int status = run(std::string("expect Main ") + p.path + " text " + (p.text ? p.text : "?") + "\n");
  if (p.text) {
    EXPECT_EQ(status, rt::SessionOk) << printed();
  } else {
    EXPECT_EQ(status, rt::SessionScriptError);
    EXPECT_EQ(printed(), std::string("line 1: ") + p.error + "\n");
  }
}

// A path may leave levels out, so Box1.thedate finds the field inside Group, but its parts must
// lie inside one another in order: Group is not in Box2, so Box2.Group.thedate finds nothing. A
// name that fits two objects is refused with both listed, not settled by taking the first.
INSTANTIATE_TEST_SUITE_P(
    Paths, DottedName,
    ::testing::Values(
        NamedObject{"Box1.thedate", "one", nullptr},  // two levels down
        NamedObject{"Box2.thedate", "two", nullptr}, NamedObject{"MainPage.Box2.thedate", "two", nullptr},
        NamedObject{"box1.group.THEDATE", "one", nullptr},
        NamedObject{
            "thedate", nullptr,
            "Main.form: object \"thedate\": names 2 objects (MainPage.Box1.Group.thedate, MainPage.Box2.thedate)"},
        NamedObject{"Box3.thedate", nullptr, "Main.form: object \"Box3.thedate\": no such object"},
        NamedObject{"Box2.Group.thedate", nullptr, "Main.form: object \"Box2.Group.thedate\": no such object"}));

// -- Time, pointer, keys, methods ------------------------------------------------------------

TEST(SessionTimers, WaitFiresEveryTimerThatFallsDueInOrder) {
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  runtime.openBuilt("Clocks", "/forms/Clocks.form", [](rt::Form& f) {
    f.setRoot(std::make_unique<rt::Object>(f, Kind::Form, "#Form1"));
    rt::Object& page = add(f.root(), Kind::Page, "MainPage", {0, 0, 3000, 3000});
    // Sets the fields through the reference that behave() returns. The form owns the ticker and
    // has not been opened yet, so open() arms the timer with these values.
    auto ticker = [&](const char* name, int delay, int repeats) {
      Ticker& t = behave<Ticker>(add(page, Kind::Box, name, {0, 0, 100, 100}));
      t.delay = delay;
      t.repeats = repeats;
    };
    ticker("a", 30, 0);
    ticker("b", 10, 0);
    ticker("r", 20, 2);
  });
  std::ostringstream out;
  // The clock reaches 9 with nothing due, then 10, where b fires. The last wait runs to 110 and
  // passes r at 20, a at 30 and r again at 40 and 60, which gives "b r a r r". Jumping straight to
  // the end would lose the repeats, as r is armed again from its own timer.
  const char* script = R"(wait 9
expect status ""
wait 1
expect status b
wait 100
expect status "b r a r r"
)";
  EXPECT_EQ(rt::runSessionText(runtime, script, {.screenshot = {}, .diagnostics = &out}), rt::SessionOk) << out.str();
  // 9 + 1 + 100: firing timers on the way adds nothing to the waits.
  EXPECT_EQ(clock.now(), 110);
}

TEST_F(Session, PointerGoesToScreenTwipsObjectCentresAndOffsets) {
  // Runs each line as a session of its own; the pointer's place is kept by the runtime and can be
  // read after the session ends.
  auto pointerAfter = [&](const std::string& line) {
    EXPECT_EQ(run(line), rt::SessionOk) << printed();
    return runtime.mouseScreenPosition();
  };
  // Main's client area starts at (1000, 1000); day lies at (100, 200), 1500 x 300.
  EXPECT_EQ(pointerAfter("pointer 120 -40"), (rt::Point{120, -40}));
  // With no offset the pointer goes to the middle: 1000 + 100 + 750 = 1850 and 1000 + 200 + 150 =
  // 1350.
  EXPECT_EQ(pointerAfter("pointer Main day"), (rt::Point{1850, 1350}));
  // An offset counts from the top left corner instead: 1000 + 100 + 15 = 1115 and 1000 + 200 + 30
  // = 1230.
  EXPECT_EQ(pointerAfter("pointer Main day 15 30"), (rt::Point{1115, 1230}));
  EXPECT_EQ(pointerAfter("pointer \"Main window\" #Form1"), (rt::Point{3000, 2500}));
}

TEST_F(Session, CallPassesADateAndTodaySetsTheDate) {
  // The argument reaches SetDay as a date, not as text, which is why its leading zero is gone
  // afterwards. 1996 is a leap year, so 2/29 is accepted.
  const char* script = R"(call Main SetDay 10/01/1994
expect Main day text 10/1/1994
today 2/29/1996
call "Main window" ShowToday
expect Main day text 2/29/1996
)";
  EXPECT_EQ(run(script), rt::SessionOk) << printed();
}

// A key spec against the code, text and modifiers it sends: the first and last letter
// and digit, either case, Shift on a digit (whose symbol depends on the layout, so it
// types nothing), and the named keys.
TEST_F(SessionTest, KeysCarryTheirCodeCharacterAndModifiers) {
  // Points at a behaviour the form owns, so it may be read as long as the form stays open.
  KeyRecorder* recorder = nullptr;
  openForm("Keys", "Keys", [&](rt::Form& f, rt::Object&) { recorder = &behave<KeyRecorder>(f.root()); });
  struct Row {
    const char* spec;
    const char* sent;  // code, text, modifiers
  };
  // The case of the letter in a spec does not matter: Shift alone decides between 'a' and 'A'.
  // Ctrl and Alt leave the text empty, so such a key types nothing, while Shift+Space still types
  // its space.
  const Row rows[] = {
      {"A", "65 'a'"},
      {"Z", "90 'z'"},
      {"Shift+A", "65 'A' +shift"},
      {"Shift+z", "90 'Z' +shift"},
      {"ctrl+a", "65 '' +ctrl"},
      {"Ctrl+A", "65 '' +ctrl"},
      {"Alt+z", "90 '' +alt"},
      {"0", "48 '0'"},
      {"7", "55 '7'"},
      {"9", "57 '9'"},
      {"Shift+9", "57 '' +shift"},
      {"Space", "32 ' '"},
      {"Shift+Space", "32 ' ' +shift"},
      {"Backspace", "8 ''"},
      {"Shift+Ctrl+Home", "36 '' +shift +ctrl"},
      {"Alt+F4", "115 '' +alt"},
      {"PageDown", "34 ''"},
  };
  std::string script;
  for (const Row& r : rows) script += "key " + std::string(r.spec) + "\n";
  ASSERT_EQ(run(script), rt::SessionOk) << printed();
  // ASSERT, because the loop below indexes `seen` by row and would run past its end if a key were
  // missing.
  ASSERT_EQ(recorder->seen.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(recorder->seen[i], rows[i].sent) << rows[i].spec;
}

TEST_F(SessionTest, TypedTextIsTheKeysOfItsCharacters) {
  KeyRecorder* recorder = nullptr;
  openForm("Keys", "Keys", [&](rt::Form& f, rt::Object&) { recorder = &behave<KeyRecorder>(f.root()); });
  // Without quotes the rest of the line is typed, its space included. Inside quotes the escapes
  // become keys: the tab is sent as 9 and the line break as 13, both without text. The capital H
  // comes with Shift set, as if it were held.
  ASSERT_EQ(run("type Hi 2\ntype \"a\\tb\\n\"\n"), rt::SessionOk) << printed();
  std::vector<std::string> expected{"72 'H' +shift", "73 'i'", "32 ' '", "50 '2'", "65 'a'", "9 ''", "66 'b'", "13 ''"};
  EXPECT_EQ(recorder->seen, expected);
}

TEST_F(Session, TypedCharactersEditTheFocusedField) {
  // End puts the caret behind "two", wherever the click left it. The é takes two bytes in UTF-8
  // and one Backspace must remove both. The quotes in the expectation keep the space at the end.
  const char* script = R"(click Main Box2.thedate
key End
type "-3 é"
key Backspace
expect Main Box2.thedate text "two-3 "
)";
  EXPECT_EQ(run(script), rt::SessionOk) << printed();
}

TEST_F(Session, ScreenshotHandsItsFileToTheRenderer) {
  std::vector<std::string> written;
  hooks.screenshot = [&](const std::filesystem::path& file) {
    if (file.extension() != ".png") throw rt::Error(file.string() + ": not a PNG file name");
    written.push_back(file.string());
  };
  EXPECT_EQ(run("screenshot \"first shot.png\"\nscreenshot out/second.png\nscreenshot third.bmp\n"),
            rt::SessionScriptError);
  // The first two lines were handed over before the third failed, and the quoted name kept its
  // space.
  EXPECT_EQ(written, (std::vector<std::string>{"first shot.png", "out/second.png"}));
  EXPECT_EQ(printed(), "line 3: third.bmp: not a PNG file name\n");
}

// -- Form files ----------------------------------------------------------------------------

TEST_F(SessionTest, OpenReadsAFormFileFromTheWorkingDirectory) {
  auto dir = std::filesystem::temp_directory_path() / "script_tests_forms";
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of the statement, so the form is fully on
  // disk before the script opens it.
  std::ofstream(dir / "Note.form") << R"({"format": 1, "title": "A note", "position": [300, 300],
    "size": [2000, 1000], "pages": [{"name": "MainPage", "size": [2000, 1000],
    "objects": [{"kind": "text", "name": "line", "position": [0, 0], "size": [2000, 300], "text": "Hello"}]}]})";
  // The script says "Note" and the file is Note.form: the ending is added and the file is sought
  // in this directory.
  runtime.setWorkingDirectory(dir);
  const char* script = R"(open Note
expect "A note" line text Hello
open Nowhere
)";
  EXPECT_EQ(run(script), rt::SessionScriptError);
  // Line 3 fails with the loader's reason, which names the file.
  EXPECT_EQ(printed().rfind("line 3: ", 0), 0u) << printed();
  EXPECT_NE(printed().find("Nowhere"), std::string::npos) << printed();
}

// A bare name is looked up in the forms directory and an absolute path stands; a relative
// path is refused, whatever directory the program happens to run in.
TEST_F(SessionTest, OpenTakesANameOrAnAbsolutePathOnly) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "script_tests_open";
  fs::create_directories(dir / "forms");
  std::ofstream(dir / "forms" / "Note.form")
      << R"({"title": "A note", "size": [2000, 1000], "pages": [{"size": [2000, 1000]}]})";
  runtime.setWorkingDirectory(dir / "forms");
  // The current directory belongs to the whole program, so it is remembered here and put back at
  // the end for the tests that follow.
  const fs::path started = fs::current_path();
  fs::current_path(dir);  // where "forms/Note" and "./forms/Note" would be found
  struct Case {
    std::string name;
    bool opens;
  };
  // From the current directory the three relative names do lead to the existing form. Their
  // refusal therefore comes from the way the name is written and not from a file that is absent.
  for (const Case& c : {Case{"Note", true}, Case{(dir / "forms" / "Note").string(), true}, Case{"forms/Note", false},
                        Case{"./forms/Note", false}, Case{"../script_tests_open/forms/Note", false}}) {
    diagnostics.str("");
    const int status = run("open \"" + c.name + "\"\n");
    if (c.opens) {
      // EXPECT rather than ASSERT keeps the loop going after a failed case, so the current
      // directory is still restored.
      EXPECT_EQ(status, rt::SessionOk) << c.name << ": " << printed();
    } else {
      EXPECT_EQ(status, rt::SessionScriptError) << c.name;
      EXPECT_EQ(printed(), "line 1: form file \"" + c.name +
                               "\": give a name to find in the forms directory, or an absolute path\n");
    }
  }
  fs::current_path(started);
}

}  // namespace
}  // namespace script_test
