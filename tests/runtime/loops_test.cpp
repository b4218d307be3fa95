// Nested loops: Wait and FormReturn, modal input, popup menus, message boxes, held paints.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/behavior.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/runtime.h"
#include "runtime/screen.h"
#include "support/queued_input.h"

namespace {

using namespace rt;
using testing_support::addObject;
using testing_support::keyOf;
using testing_support::QueuedInput;

// A form with one filled page and a button at (100,100) 600x300 in page coordinates.
Form& openSimple(Runtime& runtime, const std::string& name, Rect where) {
  // The builder lambda captures by reference, so name and where have to last as long as it is in
  // use.
  return runtime.openBuilt(name, "/tmp/" + name + ".form", [&](Form& f) {
    f.setTitle(name);
    f.setPosition(where);
    // The page starts at 0,0 and takes the form's full size, so the button on it has its centre at
    // page point 400,250.
    Object& page = addObject(f.root(), Kind::Page, "MainPage", {0, 0, where.w, where.h});
    page.setFill(Gray);
    addObject(page, Kind::Button, "button", {100, 100, 600, 300});
  });
}

// Works from screenRect because pointerTo is given screen points; the button's own position is
// relative to its page.
Point centreOf(const Object& o) {
  Rect r = o.screenRect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// The calls under test block in a loop of their own, so a test can't act after making one. It
// queues steps with input.then first, and the loop runs them while the call is still on the stack.
// Member order matters: runtime is built on clock and input on runtime, and they are destroyed in
// reverse.
class Loops : public ::testing::Test {
 protected:
  VirtualClock clock;
  Runtime runtime{clock};
  QueuedInput input{runtime};
};

TEST_F(Loops, WaitEndsWithTheValueAnotherEventGivesToFormReturn) {
  Form& picker = openSimple(runtime, "Picker", {0, 0, 2000, 2000});
  // This runs inside the wait below and hands it the value; without such a step the wait would
  // have nothing to end it.
  input.then([&](Runtime&) { picker.formReturn(Date::parse("2/15/1996")); });
  Value v = picker.wait();
  EXPECT_EQ(valueText(v), "2/15/1996");
  EXPECT_TRUE(input.empty());
}

TEST_F(Loops, WaitFailsWhenTheWaitedOnFormCloses) {
  Form& picker = openSimple(runtime, "Picker", {0, 0, 2000, 2000});
  input.then([&](Runtime&) { picker.close(); });
  // Closing the form leaves no value to give back, so the wait throws rather than returning an
  // empty one. Afterwards the form can't be found by name either.
  EXPECT_THROW(picker.wait(), Error);
  EXPECT_EQ(runtime.attach("Picker"), nullptr);
}

// A second Wait on a form while the first still runs would take the first one's value.
TEST_F(Loops, WaitOnAFormAlreadyWaitedOnFailsAndTheFirstGetsTheValue) {
  Form& picker = openSimple(runtime, "Picker", {0, 0, 2000, 2000});
  std::string refused;
  // This step runs inside the outer wait, so the inner call is the second wait on the same form.
  // Its error is caught here, since one that escaped would skip the formReturn that ends the outer
  // wait.
  input.then([&](Runtime&) {
    try {
      picker.wait();
    } catch (const Error& e) {
      refused = e.what();
    }
    // The refusal must leave the first wait in force: this value still has to reach it.
    picker.formReturn(Date::parse("2/15/1996"));
  });
  EXPECT_EQ(valueText(picker.wait()), "2/15/1996");
  EXPECT_EQ(refused, "Picker.form: object \"#Form1\": the form is already waited on");
}

TEST_F(Loops, FormReturnWithNobodyWaitingIsOnlyKept) {
  Form& picker = openSimple(runtime, "Picker", {0, 0, 2000, 2000});
  // Given before any wait, this value stays readable through lastReturned but must not satisfy the
  // later wait, which returns 3/4/2005 and not 1/2/2003.
  picker.formReturn(Date::parse("1/2/2003"));
  ASSERT_TRUE(picker.lastReturned());
  input.then([&](Runtime&) { picker.formReturn(Date::parse("3/4/2005")); });
  EXPECT_EQ(valueText(picker.wait()), "3/4/2005");
}

TEST_F(Loops, WhileAFormIsWaitedOnOnlyItAndFormsOpenedLaterTakeInput) {
  Form& caller = openSimple(runtime, "Caller", {0, 0, 3000, 3000});
  Form& picker = openSimple(runtime, "Picker", {4000, 0, 2000, 2000});
  bool callerPushed = false;
  struct Push : Behavior {
    bool* flag;
    void pushButton(Event&) override { *flag = true; }
  };
  auto push = std::make_unique<Push>();
  // Set before the behavior is moved into the button, which owns it from then on.
  push->flag = &callerPushed;
  caller.get("button").setBehavior(std::move(push));
  auto click = [&](Object& o) {
    runtime.pointerTo(centreOf(o));
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  };
  // The click and the check on it are separate steps, so the caller has had its chance to react
  // before the flag is read.
  input.then([&](Runtime&) { click(caller.get("button")); });
  input.then([&](Runtime&) {
    EXPECT_FALSE(callerPushed) << "the caller took input during the wait";
    // Opened while the wait runs, so it takes input although it isn't the form waited on; the
    // caller, opened before the wait, doesn't.
    Form& help = openSimple(runtime, "Help", {0, 4000, 2000, 2000});
    EXPECT_TRUE(runtime.acceptsInput(help));
    EXPECT_FALSE(runtime.acceptsInput(caller));
    picker.formReturn(true);
  });
  picker.wait();
  // The same click now works, which shows that the wait held back the earlier one and not a missed
  // aim.
  click(caller.get("button"));
  EXPECT_TRUE(callerPushed);
}

TEST_F(Loops, PopupMenuIsChosenByMouseOrKeysAndDismissedByEscape) {
  openSimple(runtime, "Host", {0, 0, 3000, 3000});
  runtime.pointerTo({500, 500});
  input.then([](Runtime& r) {
    PopupMenu* m = r.openMenu();
    ASSERT_NE(m, nullptr);
    // Items count from 0, so index 2 is "March"; adding 100 each way moves the pointer from the
    // item's corner to its inside.
    Rect item = m->itemRect(2);
    r.pointerTo({item.x + 100, item.y + 100});
    r.mouseButton(true);
    r.mouseButton(false);
  });
  EXPECT_EQ(runtime.popupMenu({"January", "February", "March"}), "March");

  // A new menu starts with no item lit, so the first Down lights "1994" and the second "1995".
  // Each key is its own step, and Return ends the menu.
  input.then([](Runtime& r) { r.key(keyOf(VK_Down)); });
  input.then([](Runtime& r) { r.key(keyOf(VK_Down)); });
  input.then([](Runtime& r) { r.key(keyOf(VK_Return)); });
  EXPECT_EQ(runtime.popupMenu({"1994", "1995", "1996"}), "1995");

  // A dismissed menu returns an empty string, which a caller can tell from a choice as long as no
  // item is empty.
  input.then([](Runtime& r) { r.key(keyOf(VK_Escape)); });
  EXPECT_EQ(runtime.popupMenu({"a", "b"}), "");

  input.then([](Runtime& r) {
    r.pointerTo({2900, 2900});  // outside the menu
    // The press alone dismisses the menu; no release is queued.
    r.mouseButton(true);
  });
  EXPECT_EQ(runtime.popupMenu({"a", "b"}), "");
  EXPECT_EQ(runtime.openMenu(), nullptr);
}

// Arrows move the highlight round the menu, from either end when none is lit; Return
// chooses the lit item and does nothing while none is.
struct MenuKeys {
  const char* name;
  std::vector<int> keys;  // Return follows them
  const char* chosen;
};

void PrintTo(const MenuKeys& c, std::ostream* os) { *os << c.name; }

// Loops already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class MenuArrows : public Loops, public testing::WithParamInterface<MenuKeys> {};

TEST_P(MenuArrows, MoveTheHighlight) {
  openSimple(runtime, "Host", {0, 0, 3000, 3000});
  runtime.pointerTo({500, 500});
  // vk is captured by value because the steps run inside popupMenu, after this loop variable is
  // gone.
  for (int vk : GetParam().keys) input.then([vk](Runtime& r) { r.key(keyOf(vk)); });
  // Ends every case. In ReturnWithNoneLitWaits an earlier Return finds nothing lit and leaves the
  // menu open, then Up lights "c", Up again lights "b", and this Return chooses it.
  input.then([](Runtime& r) { r.key(keyOf(VK_Return)); });
  EXPECT_EQ(runtime.popupMenu({"a", "b", "c"}), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuArrows,
                         testing::Values(MenuKeys{"DownLightsTheFirst", {VK_Down}, "a"},
                                         MenuKeys{"UpLightsTheLast", {VK_Up}, "c"},
                                         MenuKeys{"DownStepsOn", {VK_Down, VK_Down}, "b"},
                                         MenuKeys{"UpStepsBack", {VK_Down, VK_Down, VK_Up}, "a"},
                                         MenuKeys{"DownWrapsToTheFirst", {VK_Up, VK_Down}, "a"},
                                         MenuKeys{"UpWrapsToTheLast", {VK_Down, VK_Up}, "c"},
                                         MenuKeys{"ReturnWithNoneLitWaits", {VK_Return, VK_Up, VK_Up}, "b"}),
                         [](const testing::TestParamInfo<MenuKeys>& info) { return std::string(info.param.name); });

// A menu's width: a character's room for each character of its longest item (not each
// byte), never less than the screen draws the item, never less than the least width.
struct MenuWidthCase {
  const char* name;
  std::vector<std::string> items;
  // Compared with the room counted from characters; the larger of the two gets the text margin
  // added. A drawn width of 2000 for a three-character item gives 2000 + MenuTextMargin, while 600
  // for "September" loses to nine characters' room.
  int drawnWidth;  // what the screen says every item takes; -1: no screen
  int width;
};

void PrintTo(const MenuWidthCase& c, std::ostream* os) { *os << c.name; }

// Measures every menu item as the same width.
class MeasuringScreen final : public Screen {
 public:
  explicit MeasuringScreen(int width) : width_(width) {}
  void paint(const Runtime&, const std::vector<Rect>&) override {}
  int contentHeight(const Object&) const override { return 0; }
  int menuItemWidth(const std::string&) const override { return width_; }

 private:
  int width_;
};

class MenuWidth : public Loops, public testing::WithParamInterface<MenuWidthCase> {};

TEST_P(MenuWidth, FitsTheLongestItem) {
  const MenuWidthCase& c = GetParam();
  MeasuringScreen screen(c.drawnWidth);
  // With -1 the runtime is left without a screen, so the width has to come from the character
  // count and the least width alone.
  if (c.drawnWidth >= 0) runtime.setScreen(&screen);
  openSimple(runtime, "Host", {0, 0, 6000, 6000});
  runtime.pointerTo({500, 500});
  // Filled in by the step, since the menu exists only while popupMenu runs; a step that never ran
  // leaves 0, which fails the check.
  int width = 0;
  input.then([&](Runtime& r) {
    ASSERT_NE(r.openMenu(), nullptr);
    width = r.openMenu()->rect.w;
    // Closes the menu so that popupMenu returns; its result doesn't matter here.
    r.key(keyOf(VK_Escape));
  });
  runtime.popupMenu(c.items);
  EXPECT_EQ(width, c.width);
  // The screen is a local and the fixture's runtime outlives it, so the pointer is taken back
  // before the screen is destroyed.
  runtime.setScreen(nullptr);
}

using overlay::MenuCharWidth, overlay::MenuTextMargin, overlay::MenuMinWidth;
// The umlaut case tells characters from bytes: "März März" is 9 characters in 11 bytes, and the
// expected width counts 9.
INSTANTIATE_TEST_SUITE_P(
    Items, MenuWidth,
    testing::Values(
        MenuWidthCase{"ShortItemsTakeTheLeastWidth", {"a", "b"}, -1, MenuMinWidth},
        MenuWidthCase{"AsciiGetsARoomPerLetter", {"May", "September"}, -1, 9 * MenuCharWidth + MenuTextMargin},
        // 16 bytes, 8 letters.
        MenuWidthCase{"CyrillicGetsARoomPerLetter", {"Май", "Сентябрь"}, -1, 8 * MenuCharWidth + MenuTextMargin},
        MenuWidthCase{"UmlautIsOneLetter", {"Sep", "März März"}, -1, 9 * MenuCharWidth + MenuTextMargin},
        MenuWidthCase{"DrawnNarrowerKeepsTheRoom", {"September"}, 600, 9 * MenuCharWidth + MenuTextMargin},
        MenuWidthCase{"DrawnWiderThanTheRoomIsNotCutOff", {"十二月"}, 2000, 2000 + MenuTextMargin}),
    [](const testing::TestParamInfo<MenuWidthCase>& info) { return std::string(info.param.name); });

TEST_F(Loops, MessageBoxReturnsWhenClosed) {
  openSimple(runtime, "Host", {0, 0, 3000, 3000});
  input.then([](Runtime& r) {
    ASSERT_NE(r.openMessageBox(), nullptr);
    // The first argument of msgStop is the box's title. It is read here because the box is gone
    // once the call returns.
    EXPECT_EQ(r.openMessageBox()->title, "Folder a_ not activated");
    r.key(keyOf(VK_Return));
  });
  runtime.msgStop("Folder a_ not activated", "text");
  EXPECT_EQ(runtime.openMessageBox(), nullptr);
}

// Changes many objects while updates are held, then yields with Sleep.
class ManyChanges : public Behavior {
 public:
  // Stays -1 if the handler never runs, so the test's comparison can't pass by accident.
  long paintsDuringHandler = -1;
  void pushButton(Event&) override {
    // Never turned off here: the hold has to end with the handler by itself, which the test checks
    // through updatesHeld.
    runtime().delayScreenUpdates(true);
    // 37 moves, the last to x = 136, each a change that needs painting.
    for (int i = 0; i < 37; ++i) self().setPosition({100 + i, 100});
    // Yielding is where pending changes could get painted, so the count taken next shows whether
    // the hold lasts through it.
    runtime().sleep();
    paintsDuringHandler = runtime().paintCount();
  }
};

TEST_F(Loops, HeldUpdatesPaintOnceWhenTheHandlerEnds) {
  Form& f = openSimple(runtime, "Host", {0, 0, 3000, 3000});
  auto b = std::make_unique<ManyChanges>();
  ManyChanges& changes = *b;
  f.get("button").setBehavior(std::move(b));
  // Settles the paint owed for opening the form, so that it isn't counted later.
  runtime.flushPaint();
  long before = runtime.paintCount();
  runtime.pointerTo(centreOf(f.get("button")));
  runtime.mouseButton(true);
  // Pressing the button may itself need a paint. Flushing it here leaves the handler's moves as
  // the reason for the single paint expected after the release.
  runtime.flushPaint();
  long afterPress = runtime.paintCount();
  runtime.mouseButton(false);  // the push handler runs inside the click
  EXPECT_EQ(changes.paintsDuringHandler, afterPress) << "Sleep painted although updates were held";
  EXPECT_EQ(runtime.paintCount(), afterPress + 1);
  EXPECT_GE(afterPress, before);
  EXPECT_FALSE(runtime.updatesHeld());
}

// A screen whose paints fail, as one does whose display has just gone away.
class FailingScreen final : public Screen {
 public:
  void paint(const Runtime&, const std::vector<Rect>&) override {
    // The text matters: the test expects it back in the error log, after "the paint failed: ".
    throw std::length_error("vector::_M_default_append");
  }
  int contentHeight(const Object&) const override { return 0; }
};

// The held paint at a handler's end fails; its error report's message box finds the
// input ended. That end reaches the loop the handler ran in, not the handler's end (a
// destructor), and the failure is reported.
TEST_F(Loops, TheSessionsEndInAFailedHeldPaintReachesTheLoop) {
  Form& f = openSimple(runtime, "Host", {0, 0, 3000, 3000});
  f.get("button").setBehavior(std::make_unique<ManyChanges>());
  // Done before the failing screen goes in, so the paint owed for opening the form isn't the one
  // that fails.
  runtime.flushPaint();
  FailingScreen screen;
  runtime.setScreen(&screen);
  // Makes the error report open a message box, which then needs input of its own.
  runtime.setInteractive(true);
  // The only step queued. The message box opens while it is still running and finds nothing behind
  // it, and that is what ends the session.
  input.then([&](Runtime& r) {
    r.pointerTo(centreOf(f.get("button")));
    r.mouseButton(true);
    r.mouseButton(false);
  });
  EXPECT_THROW(runtime.run(), SessionEnded);
  ASSERT_FALSE(runtime.errors().empty());
  // The failure must be logged even though the box reporting it never got an answer.
  EXPECT_EQ(runtime.errors().front(), "the paint failed: vector::_M_default_append");
  runtime.setScreen(nullptr);
}

TEST_F(Loops, ControlMenuCommandsReachTheFormAsMenuAction) {
  Form& f = openSimple(runtime, "Host", {500, 500, 3000, 3000});
  struct RefuseMaximize : Behavior {
    void menuAction(ActionEvent& e) override {
      // A form's behavior also sees events as a pre-filter, so it acts only on the form's own
      // pass. It refuses Maximize alone, which lets Close through to its default action further
      // down.
      if (!e.isPreFilter() && e.id() == MenuControlMaximize) e.disableDefault();
    }
  };
  f.root().setBehavior(std::make_unique<RefuseMaximize>());
  KeyInput altSpace = keyOf(VK_Space);
  altSpace.mods.alt = true;
  // Queued before the key is sent, because Alt+Space opens the control menu and runtime.key
  // doesn't return until the menu ends.
  input.then([](Runtime& r) {
    ASSERT_NE(r.openMenu(), nullptr);
    // Setting the result chooses the item by its text and ends the menu, with no pointer or arrow
    // keys needed.
    r.openMenu()->result = "Maximize";
  });
  runtime.key(altSpace);
  // An unchanged position shows that the refusal stopped the default action, since maximizing
  // would have resized the form.
  EXPECT_EQ(f.position(), (Rect{500, 500, 3000, 3000}));
  input.then([](Runtime& r) { r.openMenu()->result = "Close"; });
  runtime.key(altSpace);
  EXPECT_FALSE(f.isOpen());
}

}  // namespace
