// The help form: opens hidden and shows itself only when its posted action arrives,
// carries the exact key reference, and closes from its button or its control menu.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "help/calhint.h"
#include "help/library.h"
#include "runtime/error.h"
#include "runtime/runtime.h"
#include "tests/support/queued_input.h"

namespace {

// Records whether the help window was visible at each paint.
class VisibilityScreen final : public rt::Screen {
 public:
  // The form is looked up by its window title, not by the file name Calhint that opens it. A paint
  // that finds no such form records nothing, so seen can stay empty.
  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>&) override {
    if (rt::Form* f = runtime.attach("Calpick V2.0")) seen.push_back(f->visible());
  }
  int contentHeight(const rt::Object&) const override { return 0; }
  std::vector<bool> seen;
};

// Bound beside the help form's own behaviour: notes the window's visibility whenever
// its object opens, that is, in the middle of the form's opening.
class OpenSpy final : public rt::Behavior {
 public:
  void open(rt::Event& e) override {
    // The visibility is noted before passUp lets the event go on, so nothing the later handlers do
    // can alter what is recorded.
    seen->push_back(form().visible());
    e.passUp();
  }
  // Not owned. The fixture sets it right after binding, and open uses it without a null check, so
  // a spy bound elsewhere must be given a vector too.
  std::vector<bool>* seen = nullptr;
};

class HelpForm : public ::testing::Test {
 protected:
  HelpForm() : runtime(clock) {
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    runtime.setScreen(&screen);
    // The callback runs for a form being opened, not here, so it reads extraBinding as it stands
    // at that moment. A test may therefore fill it in after construction, as long as it does so
    // before opening the form.
    runtime.registerLibrary("help", [this](rt::Form& f) {
      help::bindForm(f);
      // StaysHiddenUntilItsPostedActionArrives expects one record for each of these names, so its
      // count of 3 has to change with this list.
      for (const char* name : {"#Text3", "#Text4", "#Text7"})
        rt::bind<OpenSpy>(f, name, rt::Kind::Text).seen = &seenAtOpen;
      // Runs last, so that a test can replace a behaviour that bindForm has already set.
      if (extraBinding) extraBinding(f);
    });
  }

  // Opens the help form and lets the posted action arrive.
  rt::Form& openShown() {
    // After open alone the form is still hidden. The sleep is what delivers the posted action, and
    // tests that need the window in view depend on it.
    rt::Form& f = runtime.open("Calhint");
    runtime.sleep();
    return f;
  }

  // Presses and releases at the middle of the object's screen rectangle. The coordinates are the
  // screen's, so this works the same for an object nested in another, such as the label inside the
  // button.
  void clickOn(const rt::Object& o) {
    const rt::Rect s = o.screenRect();
    runtime.pointerTo({s.x + s.w / 2, s.y + s.h / 2});
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }

  // Posting only queues the action. The sleep gets it handled before the caller checks the result.
  void deliverAction(rt::Object& target, int id) {
    target.postAction(id);
    runtime.sleep();
  }

  // Must stay declared before runtime, which is constructed from it.
  rt::VirtualClock clock;
  rt::Runtime runtime;
  VisibilityScreen screen;
  std::vector<bool> seenAtOpen;
  std::function<void(rt::Form&)> extraBinding;
};

TEST_F(HelpForm, StaysHiddenUntilItsPostedActionArrives) {
  rt::Form& f = runtime.open("Calhint");
  EXPECT_FALSE(f.visible()) << "shown before the posted action arrived";
  // Without this count, an empty seenAtOpen would let the loop below pass with nothing checked.
  ASSERT_EQ(seenAtOpen.size(), 3u) << "every spied object opens during the form's open";
  for (bool visible : seenAtOpen) EXPECT_FALSE(visible);
  for (bool visible : screen.seen) EXPECT_FALSE(visible) << "a paint showed the window while opening";

  runtime.sleep();
  EXPECT_TRUE(f.visible());
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
}

TEST_F(HelpForm, OnlyItsOwnShowActionShowsIt) {
  rt::Form& f = openShown();
  rt::Object& credits = f.get("#Text3");
  // UserAction + 1 is left out on purpose of the ids around it. None of these may equal
  // help::ShowAction, or the hidden pass below would fail.
  const std::vector<int> otherIds = {rt::UserAction, rt::UserAction + 2, rt::UserAction + 99, 0};

  // Both starting states are needed: the hidden pass catches an action that wrongly shows the
  // form, the shown pass one that wrongly hides it.
  for (bool shown : {false, true}) {
    shown ? f.show() : f.hide();
    for (int id : otherIds) {
      deliverAction(f.root(), id);
      EXPECT_EQ(f.visible(), shown) << "form action " << id;
    }
    // An object's action, even with the show id, passes the form's handler untouched.
    deliverAction(credits, help::ShowAction);
    EXPECT_EQ(f.visible(), shown) << "object action";
  }
  // Hidden again first, so that the visibility checked at the end can only come from the show
  // action.
  f.hide();
  deliverAction(f.root(), help::ShowAction);
  EXPECT_TRUE(f.visible());
}

TEST_F(HelpForm, ObjectsOwnOpenEventsChangeNothing) {
  rt::Form& f = openShown();
  for (bool shown : {false, true}) {
    shown ? f.show() : f.hide();
    for (const char* name : {"#Box5", "#Text4", "#Button6"}) {
      // An Open event aimed at a child can reach the form's handler on its way up. If the form
      // took it for its own opening, it could post its show action again, and the sleep after the
      // dispatch would bring that to light in the hidden pass.
      rt::Event open(rt::EventKind::Open, f.get(name));
      runtime.dispatch(open);
      runtime.sleep();
      EXPECT_EQ(f.visible(), shown) << name;
    }
  }
}

// The key reference, line by line, as the picker's keys work.
const std::vector<std::string> kKeyReference = {
    "Keyboard Actions",
    "",
    "F1\t\t:\tThis Help Screen",
    "Return\t\t: \tAccept the selected date",
    "",
    "Left\t\t:\tDecrease Day",
    "Right\t\t:\tIncrease Day",
    "Up\t\t:\tDecrease Week",
    "Down\t\t:\tIncrease Week",
    "",
    "Ctrl Right\t:\tIncrease Month",
    "Ctrl Left\t: \tDecrease Month",
    "Ctrl Down\t:\tIncrease Year",
    "Ctrl Up\t\t:\tDecrease Year",
    "",
    "PgDn\t\t:\tIncrease Month",
    "PgUp\t\t:\tDecrease Month",
    "Shift PgDn\t:\tIncrease Year",
    "Shift PgUp\t:\tDecrease Year",
    "Ctrl PgDn\t:\tEnd of Century",
    "Ctrl PgUp\t:\tStart of Century",
    "",
    "Home\t\t:\tStart of Month",
    "End\t\t:\tEnd of Month",
    "Shift End\t:\tEnd of Year",
    "Shift Home\t:\tStart of Year",
    "Ctrl End\t:\tEnd of Decade",
    "Ctrl Home\t:\tStart of Decade",
};

std::vector<std::string> splitLines(const std::string& text) {
  // Starts with one empty line, so empty text gives one line, and "a\n" gives "a" and "". A stray
  // line break at the end of a text therefore shows up as an extra line.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else lines.back().push_back(c);
  }
  return lines;
}

// The run that draws byte `at`; fails the test when none does.
const rt::TextRun* runAt(const rt::Object& o, std::size_t at) {
  for (const auto& r : o.runs())
    if (at >= r.start && at < r.start + r.length) return &r;
  // This failure does not stop the test, so callers have to check for null before using the run.
  ADD_FAILURE() << o.name() << ": no run covers byte " << at;
  return nullptr;
}

TEST_F(HelpForm, KeyReferenceIsTheTableExactly) {
  const rt::Object& keys = openShown().get("#Text4");
  EXPECT_EQ(splitLines(keys.text()), kKeyReference);

  // The heading is 16 bytes long: bytes 0 to 15 take the heading's look, and byte 16, the line
  // break after it, already has the body's.
  const std::size_t headingEnd = kKeyReference[0].size();
  const rt::Font heading{"Arial", 10, true, true};
  const rt::Font body{"Small Fonts", 8, true, false};
  for (std::size_t at = 0; at < keys.text().size(); ++at) {
    const rt::TextRun* r = runAt(keys, at);
    // runAt has already reported the gap, and going on would repeat the failure for the bytes that
    // follow.
    if (!r) break;
    const bool inHeading = at < headingEnd;
    ASSERT_EQ(r->font, inHeading ? heading : body) << "byte " << at;
    ASSERT_EQ(r->color, inHeading ? (rt::Color{0, 0, 255}) : rt::Black) << "byte " << at;
  }
}

TEST_F(HelpForm, CreditsHaveTheirThreeLinesAndLooks) {
  const rt::Object& credits = openShown().get("#Text3");
  const std::vector<std::string> lines = splitLines(credits.text());
  // Has to be fatal, because lines[0] and lines[1] are indexed below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Solvane V2.0 ");

  const rt::Color blue{0, 0, 255}, darkRed{128, 0, 0};
  struct Expected {
    std::size_t at;
    rt::Font font;
    rt::Color color;
  };
  // Line breaks are not part of the split lines, so each adds one byte to the offsets. The first
  // line has 13 bytes, which puts its break at byte 13 and the second line's start at byte 14.
  const std::size_t firstBreak = lines[0].size();
  const std::size_t contact = firstBreak + 1 + lines[1].size() + 1;
  // Samples the bytes where the look may change, not every byte. The first break has a size and
  // colour of its own, unlike the second, which looks like the line it ends.
  const std::vector<Expected> table = {
      {0, {"Arial", 14, true}, blue},
      {firstBreak, {"Arial", 12, true}, rt::Black},
      {firstBreak + 1, {"Arial", 11, true}, darkRed},
      {contact - 1, {"Arial", 11, true}, darkRed},  // the break that ends the credit line
      {contact, {"Arial", 9, true}, darkRed},
      {credits.text().size() - 1, {"Arial", 9, true}, darkRed},
  };
  for (const auto& e : table) {
    const rt::TextRun* r = runAt(credits, e.at);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->font, e.font) << "byte " << e.at;
    EXPECT_EQ(r->color, e.color) << "byte " << e.at;
  }
}

TEST_F(HelpForm, WindowAndCloseLabel) {
  rt::Form& f = openShown();
  EXPECT_EQ(f.title(), "Calpick V2.0");
  EXPECT_TRUE(f.hasTitleBar());
  EXPECT_TRUE(f.hasControlMenu());
  // Stored at (0, 0): the window goes just low enough for its title bar to be in view.
  EXPECT_EQ(f.position(), (rt::Rect{0, rt::Form::TitleBarHeight, 5625, 6285}));

  const rt::Object& button = f.get("#Button6");
  const rt::Object& label = f.get("#Text7");
  // The centring checks below compare the label's position with the button's size alone, which
  // works because a child is placed relative to its parent.
  EXPECT_EQ(label.parent(), &button);
  EXPECT_EQ(label.text(), "Close");
  EXPECT_EQ(label.align(), rt::Align::Center);
  EXPECT_EQ(label.font(), (rt::Font{"Arial", 9, true, false}));
  EXPECT_EQ(label.fontColor(), rt::Black);
  // The sum is the left margin minus the right one. An odd difference in widths cannot be split
  // evenly, hence the 1: a label 61 wide in a button 100 wide gives -1 at x = 19 and +1 at x = 20.
  EXPECT_LE(std::abs(2 * label.position().x + label.size().w - button.size().w), 1);
  EXPECT_LE(std::abs(2 * label.position().y + label.size().h - button.size().h), 1);
}

// Every way a user closes the window: the button by mouse and by keyboard, Escape
// wherever the focus is, and the control menu's Close.
TEST_F(HelpForm, ClosesByItsButtonAndByTheControlMenu) {
  struct Way {
    const char* name;
    std::function<void(rt::Runtime&, rt::Form&)> act;
  };
  auto tabThen = [](int vk) {
    // vk is captured by value because the returned function runs after tabThen has ended.
    return [vk](rt::Runtime& r, rt::Form&) {
      r.key({rt::VK_Tab, "", {}});
      r.key({vk, vk == rt::VK_Space ? " " : "", {}});
    };
  };
  const std::vector<Way> ways = {
      {"click on the button", [this](rt::Runtime&, rt::Form& f) { clickOn(f.get("#Button6")); }},
      {"click on its label", [this](rt::Runtime&, rt::Form& f) { clickOn(f.get("#Text7")); }},
      {"Tab, Space", tabThen(rt::VK_Space)},
      {"Tab, Return", tabThen(rt::VK_Return)},
      {"Escape",
       [](rt::Runtime& r, rt::Form&) {
         r.key({rt::VK_Escape, "", {}});
       }},
      {"Tab, Escape", tabThen(rt::VK_Escape)},
      {"control menu Close",
       [](rt::Runtime& r, rt::Form&) {
         testing_support::QueuedInput user(r);
         // Queued before the key that opens the menu, since the step must run while the menu is
         // open.
         user.then([](rt::Runtime& rr) {
           rt::PopupMenu* menu = rr.openMenu();
           ASSERT_NE(menu, nullptr);
           // Down is pressed before highlighted is read, so a menu that starts with nothing
           // highlighted is not indexed by that value.
           do rr.key({rt::VK_Down, "", {}});
           while (menu->items.at(static_cast<std::size_t>(menu->highlighted)) != "Close");
           rr.key({rt::VK_Return, "", {}});
         });
         r.key({rt::VK_Space, " ", {false, false, true}});
         // The queued input is local to this function, so the runtime must let go of it before the
         // next way runs.
         r.setInput(nullptr);
       }},
  };
  for (const auto& way : ways) {
    rt::Form& f = openShown();
    way.act(runtime, f);
    runtime.sleep();
    // Looked up by title, so that f is not used once its form has closed.
    EXPECT_EQ(runtime.attach("Calpick V2.0"), nullptr) << way.name;
    EXPECT_TRUE(runtime.errors().empty()) << way.name;
  }
}

TEST_F(HelpForm, OpensFromAnotherDirectoryByPath) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "help-elsewhere";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::filesystem::path(DP_FORMS_DIR) / "Calhint.form", dir / "Calhint.form",
                             std::filesystem::copy_options::overwrite_existing);
  // The copy lies one level below this directory, so the bare name would not find it and the path
  // given to open has to.
  runtime.setWorkingDirectory(dir.parent_path());
  rt::Form& f = runtime.open((dir / "Calhint").string());
  runtime.sleep();
  EXPECT_TRUE(f.visible());
  // Shows that the copy was opened and not the original in DP_FORMS_DIR.
  EXPECT_EQ(f.path().parent_path(), dir);
}

// A caller that opens a missing help form without catching: the failure ends its
// handler and the error report names the file that was looked for.
struct OpensMissingHelp final : rt::Behavior {
  void pushButton(rt::Event&) override { runtime().open(file); }
  std::string file;
};

TEST_F(HelpForm, MissingFileIsReportedWithItsPath) {
  const auto missing = std::filesystem::path(::testing::TempDir()) / "no-such-dir" / "Calhint";
  // Has to be set before openShown, because the binding runs while the form opens.
  extraBinding = [&](rt::Form& f) {
    auto opener = std::make_unique<OpensMissingHelp>();
    opener->file = missing.string();
    f.get("#Button6").setBehavior(std::move(opener));  // in place of the Close button's own
  };
  rt::Form& f = openShown();
  clickOn(f.get("#Button6"));
  runtime.sleep();
  ASSERT_EQ(runtime.errors().size(), 1u);
  // The opener's path has no extension, so the report must name the file with .form added.
  EXPECT_NE(runtime.errors()[0].find(missing.string() + ".form"), std::string::npos) << runtime.errors()[0];
  EXPECT_TRUE(f.isOpen()) << "the failure ends the handler, not the form";
}

}  // namespace
