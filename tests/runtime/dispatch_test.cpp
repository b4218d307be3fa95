// Event delivery: the pre-filter pass, passing up, built-in responses, error codes,
// mouse capture, broadcast, and failures that no handler catches.

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/behavior.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace {

using namespace rt;
using testing_support::addObject;
using testing_support::keyOf;

using Log = std::vector<std::string>;

// Records each mouseDown, keyPhysical and action it sees; `handles` stops passing up.
class Recorder : public Behavior {
 public:
  // Borrowed from the fixture; it must be set before the first event, since note() writes through
  // it unchecked.
  Log* log = nullptr;
  bool handles = false;
  int errorCode = 0;
  bool disable = false;

  // Each line reads "object event target", with "pre" after the object in the pre-filter pass. A
  // press on inner that has passed up to outer gives "outer mouseDown inner": the target stays the
  // object where the event began.
  void note(Event& e, const char* what) {
    log->push_back(self().name() + (e.isPreFilter() ? " pre " : " ") + what + " " + e.getTarget().name());
    if (errorCode) e.setErrorCode(errorCode);
    if (disable) e.disableDefault();
    if (!handles) e.passUp();
  }
  void mouseDown(MouseEvent& e) override { note(e, "mouseDown"); }
  void mouseUp(MouseEvent& e) override { note(e, "mouseUp"); }
  void mouseClick(MouseEvent& e) override { note(e, "mouseClick"); }
  void keyPhysical(KeyEvent& e) override { note(e, "key"); }
  void pushButton(Event& e) override { note(e, "push"); }
  void action(ActionEvent& e) override { note(e, "action"); }
  void timer(Event& e) override { note(e, "timer"); }
};

class Dispatch : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the clock has to stand before the runtime
  // that is constructed from it.
  VirtualClock clock;
  Runtime runtime{clock};
  Log log;
  Form* form = nullptr;

  // Page (0,0 3000x3000) > outer box (100,100 2000x2000) > inner text (100,100 500x500);
  // a button (2500,2500 300x300) with a label inside it.
  void SetUp() override {
    // Positions are relative to the container and the form stands at 1000,1000. So inner covers
    // 1200 to 1700 on the screen both ways (1000 + 100 + 100), the button 3500 to 3800 and its
    // label 3550 to 3750. The points pressed in the tests rest on these sums.
    form = &runtime.openBuilt("Probe", "/tmp/Probe.form", [](Form& f) {
      f.setTitle("Probe");
      f.setPosition({1000, 1000, 3000, 3000});
      Object& page = addObject(f.root(), Kind::Page, "MainPage", {0, 0, 3000, 3000});
      page.setFill(Gray);
      Object& outer = addObject(page, Kind::Box, "outer", {100, 100, 2000, 2000});
      outer.setFill(Gray);
      addObject(outer, Kind::Text, "inner", {100, 100, 500, 500});
      Object& button = addObject(page, Kind::Button, "button", {2500, 2500, 300, 300});
      addObject(button, Kind::Text, "label", {50, 50, 200, 200});
    });
    // The page and the label get no recorder, so what reaches them shows only in the form's "pre"
    // lines.
    for (const char* name : {"#Form1", "outer", "inner", "button"}) recorder(name);
  }
  // Installs a Recorder on first use and returns the same one afterwards. The cast is unchecked:
  // do not call this for an object to which a test has given another kind of behavior.
  Recorder& recorder(const char* name) {
    Object& o = form->get(name);
    if (!o.behavior()) {
      auto r = std::make_unique<Recorder>();
      r->log = &log;
      o.setBehavior(std::move(r));
    }
    return static_cast<Recorder&>(*o.behavior());
  }
  // The pointer has to move first, because mouseButton() carries no position of its own.
  void pressAt(Point p) {
    runtime.pointerTo(p);
    runtime.mouseButton(true);
  }
};

TEST_F(Dispatch, FormSeesObjectEventsFirstThenTheyPassUpToThePage) {
  pressAt({1000 + 250, 1000 + 250});  // on inner
  EXPECT_EQ(log, (Log{"#Form1 pre mouseDown inner", "inner mouseDown inner", "outer mouseDown inner"}));
}

TEST_F(Dispatch, AHandlerThatHandlesStopsThePassUp) {
  recorder("inner").handles = true;
  pressAt({1250, 1250});
  EXPECT_EQ(log, (Log{"#Form1 pre mouseDown inner", "inner mouseDown inner"}));
}

TEST_F(Dispatch, AnErrorCodeInThePreFilterStopsTheEvent) {
  // The form's recorder still calls passUp() here, so it is the error code alone that keeps the
  // event from inner.
  recorder("#Form1").errorCode = UserError + 1;
  pressAt({1250, 1250});
  EXPECT_EQ(log, (Log{"#Form1 pre mouseDown inner"}));
}

TEST_F(Dispatch, KeysWithNothingFocusedGoToTheFormItself) {
  runtime.key(keyOf(VK_F1));
  // There is one line and no "pre" one: an event whose target is the form itself skips the
  // pre-filter pass.
  EXPECT_EQ(log, (Log{"#Form1 key #Form1"}));
}

// The program's key hook sees a key before the form; what it takes the form never sees,
// what it leaves goes on. An open menu keeps its keys.
TEST_F(Dispatch, TheKeyHookTakesKeysBeforeTheForm) {
  std::vector<int> hooked;
  runtime.setKeyHook([&](Form& f, const KeyInput& k) {
    EXPECT_EQ(&f, form);
    hooked.push_back(k.vk);
    // True means the key is taken. Escape therefore appears in hooked but not in the log, while F1
    // appears in both.
    return k.vk == VK_Escape;
  });
  runtime.key(keyOf(VK_Escape));
  runtime.key(keyOf(VK_F1));
  EXPECT_EQ(hooked, (std::vector<int>{VK_Escape, VK_F1}));
  EXPECT_EQ(log, (Log{"#Form1 key #Form1"}));

  testing_support::QueuedInput input{runtime};
  // The key is queued beforehand because popupMenu() returns only once the menu has closed; a
  // dismissed menu gives an empty string.
  input.then([](Runtime& r) { r.key(keyOf(VK_Escape)); });  // dismisses the menu
  EXPECT_EQ(runtime.popupMenu({"One", "Two"}), "");
  EXPECT_EQ(hooked.size(), 2u) << "the hook saw a menu's key";
}

TEST_F(Dispatch, ClickInsideAButtonPushesIt) {
  runtime.pointerTo({1000 + 2600, 1000 + 2600});  // on the label
  runtime.mouseButton(true);
  runtime.mouseButton(false);
  // The press and release fell on the label, yet the push has the button as its target.
  EXPECT_EQ(log.back(), "button push button");
  EXPECT_FALSE(form->get("button").pressed());
}

TEST_F(Dispatch, DisableDefaultCancelsTheBuiltInResponse) {
  recorder("button").disable = true;  // on mouseClick too: no pushButton follows
  runtime.pointerTo({3600, 3600});
  runtime.mouseButton(true);
  runtime.mouseButton(false);
  // Searching for "push" is enough, since no object name contains it and pushButton is the only
  // event noted with that word.
  for (const auto& line : log) EXPECT_EQ(line.find("push"), std::string::npos) << line;
}

TEST_F(Dispatch, ThePressedObjectKeepsTheMouseUntilRelease) {
  pressAt({1250, 1250});
  runtime.pointerTo({3600, 3600});  // over the button now
  runtime.mouseButton(false);
  // The release happens over the button, but its target is still inner, where the press began.
  // Since the pointer has left inner, no mouseClick follows.
  EXPECT_EQ(log.back(), "outer mouseUp inner");
  for (const auto& line : log) EXPECT_EQ(line.find("mouseClick"), std::string::npos) << line;

  log.clear();
  pressAt({1250, 1250});
  runtime.mouseButton(false);
  // Released where it was pressed, the object gets a mouseClick, and that comes after the mouseUp.
  EXPECT_EQ(log.back(), "outer mouseClick inner");
}

TEST_F(Dispatch, HidingAFormEndsThePressItsObjectHeld) {
  pressAt({1250, 1250});
  form->hide();
  EXPECT_EQ(log.back(), "outer mouseUp inner");
  EXPECT_EQ(runtime.captured(), nullptr);
}

TEST_F(Dispatch, AReleaseWhileAMenuIsOpenEndsThePressThatOpenedIt) {
  struct MenuOnPress : Behavior {
    void mouseDown(MouseEvent&) override { runtime().popupMenu({"a", "b"}); }
  };
  form->get("inner").setBehavior(std::make_unique<MenuOnPress>());
  testing_support::QueuedInput input(runtime);
  // Both steps must be queued before the press: pressAt() runs the handler, which stays inside
  // popupMenu() until Escape closes the menu. The release thus arrives while the mouseDown is
  // still being handled.
  input.then([](Runtime& r) { r.mouseButton(false); });  // released, menu stays open
  input.then([](Runtime& r) { r.key(keyOf(VK_Escape)); });
  pressAt({1250, 1250});
  EXPECT_FALSE(runtime.leftDown());
  EXPECT_EQ(runtime.captured(), nullptr);
}

TEST_F(Dispatch, DoDefaultRunsTheBuiltInResponseAtOnce) {
  struct Early : Behavior {
    bool pushedBeforeReturn = false;
    void mouseClick(MouseEvent& e) override {
      e.doDefault();  // the pushButton event runs inside this call
      pushedBeforeReturn = true;
    }
  };
  auto early = std::make_unique<Early>();
  // Keeps hold of the behavior after the unique_ptr has been moved; the reference is good as long
  // as the label keeps that behavior.
  Early& b = *early;
  form->get("label").setBehavior(std::move(early));
  runtime.pointerTo({3600, 3600});
  runtime.mouseButton(true);
  runtime.mouseButton(false);
  ASSERT_TRUE(b.pushedBeforeReturn);
  EXPECT_EQ(log.back(), "button push button");
}

TEST_F(Dispatch, BroadcastStopsDeeperNotSideways) {
  // Only outer sets the code, and it does so in its own handler, so the form's "pre" line for
  // outer still comes first. The label's action leaves no "button action label" line, which shows
  // that it does not pass up to the button.
  recorder("outer").errorCode = UserError + 99;
  form->page().broadcastAction(UserAction + 1);
  // outer is handled: inner, inside it, is skipped; the button beside it still gets it.
  EXPECT_EQ(log, (Log{"#Form1 pre action MainPage", "#Form1 pre action outer", "outer action outer",
                      "#Form1 pre action button", "button action button", "#Form1 pre action label"}));
}

TEST_F(Dispatch, AFailureNoHandlerCatchesIsReportedAndTheLoopGoesOn) {
  struct Failing : Behavior {
    void mouseDown(MouseEvent&) override { throw Error("boom in inner"); }
  };
  form->get("inner").setBehavior(std::make_unique<Failing>());
  pressAt({1250, 1250});
  ASSERT_EQ(runtime.errors().size(), 1u);
  EXPECT_EQ(runtime.errors()[0], "boom in inner");
  // The failure ended that handler: outer never saw the press.
  EXPECT_EQ(log, (Log{"#Form1 pre mouseDown inner"}));
  // The release and the key show that later input is still delivered after the failure.
  runtime.mouseButton(false);
  runtime.key(keyOf(VK_Return));
  EXPECT_EQ(log.back(), "#Form1 key #Form1");
}

// Whatever a handler throws, it ends that handler, skips the built-in response (here the
// button's pressed look) and is reported naming the object and the event.
struct Thrown {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  void (*raise)();
  const char* reported;
};

void PrintTo(const Thrown& t, std::ostream* os) { *os << t.name; }

// Dispatch already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HandlerFailure : public Dispatch, public testing::WithParamInterface<Thrown> {};

TEST_P(HandlerFailure, EndsTheHandlerWithoutTheBuiltInResponseAndIsReported) {
  struct Failing : Behavior {
    void (*raise)() = nullptr;
    void mouseDown(MouseEvent&) override { raise(); }
  };
  auto failing = std::make_unique<Failing>();
  failing->raise = GetParam().raise;
  form->get("button").setBehavior(std::move(failing));
  // 3650 lies on the label, so the press reaches the button by passing up. The report names the
  // button all the same, as the object whose handler threw.
  pressAt({1000 + 2650, 1000 + 2650});
  EXPECT_EQ(runtime.errors(), (Log{GetParam().reported}));
  EXPECT_FALSE(form->get("button").pressed());
  runtime.mouseButton(false);
  runtime.key(keyOf(VK_Return));
  EXPECT_EQ(log.back(), "#Form1 key #Form1");
}

// An rt::Error is reported with its own message unchanged. Other exceptions get the form's file,
// the object and the event put before their what() text.
INSTANTIATE_TEST_SUITE_P(
    Thrown, HandlerFailure,
    testing::Values(Thrown{"RuntimeError", [] { throw Error("boom in button"); }, "boom in button"},
                    Thrown{"OutOfRange", [] { throw std::out_of_range("index 3 of 0"); },
                           "Probe.form: object \"button\": the mouseDown handler failed: index 3 of 0"},
                    Thrown{"BadAlloc", [] { throw std::bad_alloc(); },
                           "Probe.form: object \"button\": the mouseDown handler failed: std::bad_alloc"}),
    [](const testing::TestParamInfo<Thrown>& info) { return std::string(info.param.name); });

TEST_F(Dispatch, TimersFireInDueOrderOnTheVirtualClock) {
  form->get("inner").setTimer(40);
  form->get("outer").setTimer(5);
  form->get("button").setTimer(20);
  form->get("button").setTimer(30);  // one timer per object: this replaces the 20
  // At 29 only the timer set to 5 has fired. Had the 20 survived beside the 30, the button would
  // be in the log too.
  runtime.advanceTo(29);
  EXPECT_EQ(log, (Log{"#Form1 pre timer outer", "outer timer outer"}));
  runtime.advanceTo(100);
  EXPECT_EQ(log, (Log{"#Form1 pre timer outer", "outer timer outer", "#Form1 pre timer button", "button timer button",
                      "#Form1 pre timer inner", "inner timer inner"}));
  // A timer fires once: advancing to 100 gives inner a single line, and its timer is no longer
  // armed.
  EXPECT_FALSE(form->get("inner").timerArmed());
}

TEST_F(Dispatch, KilledTimersDoNotFire) {
  form->get("inner").setTimer(10);
  form->get("inner").killTimer();
  runtime.advanceTo(1000);
  EXPECT_TRUE(log.empty());
}

TEST_F(Dispatch, PostedActionsArriveAfterTheRunningEvent) {
  struct Poster : Behavior {
    Log* log;
    void mouseDown(MouseEvent&) override {
      // The action is only queued here, so "posted" is logged before the form sees it. This
      // handler does not pass the press up, which is why outer has no line.
      self().form().root().postAction(UserAction + 1);
      log->push_back("posted");
    }
  };
  auto poster = std::make_unique<Poster>();
  poster->log = &log;
  form->get("inner").setBehavior(std::move(poster));
  testing_support::QueuedInput input(runtime);
  input.then([this](Runtime&) { pressAt({1250, 1250}); });
  // run() ends by throwing SessionEnded, so the log can be checked only after the exception has
  // been caught.
  EXPECT_THROW(runtime.run(), SessionEnded);
  EXPECT_EQ(log, (Log{"#Form1 pre mouseDown inner", "posted", "#Form1 action #Form1"}));
}

}  // namespace
