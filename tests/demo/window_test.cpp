// The demo window: set up on open, the focus rule, the refused window commands, the
// tabs, the scrolling page-3 text, and closing.

#include "demo_fixture.h"
#include "support/queued_input.h"

namespace demotest {
namespace {

using DemoWindow = DemoTest;

TEST_F(DemoWindow, OpensSetUpOnTheFirstPage) {
  EXPECT_EQ(form->title(), DemoTitle);
  EXPECT_TRUE(form->visible());
  EXPECT_FALSE(form->verticalScrollBar());
  EXPECT_EQ(form->position(), (rt::Rect{500, 500, 9485, 5990}));
  EXPECT_EQ(mainForm().currentTabName(), "a_Tab1");
  EXPECT_EQ(obj("a_Tab1").position(), (rt::Point{195, 592}));
  // front() is read only when the check fails, so it never touches an empty list.
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
}

TEST_F(DemoWindow, EachTabShowsItsPage) {
  // Page 1 is already showing at the start, so its tab is clicked last, when the click has
  // something to change.
  for (int n : {2, 3, 4, 1}) {
    const std::string page = "a_Tab" + std::to_string(n);
    click(obj("IDT" + std::to_string(n)));
    EXPECT_EQ(mainForm().currentTabName(), page);
    EXPECT_EQ(obj(page).position(), (rt::Point{195, 592})) << page;
    EXPECT_TRUE(obj(page).screenRect().w > 0) << page << " is in view";
  }
}

// Ctrl+Page Down / Up and Ctrl+(Shift+)Tab step through the pages round the ends, from
// a field too, which then keeps its text.
TEST_F(DemoWindow, KeysSwitchPagesAsTabsDo) {
  // The flags stand for Shift, Ctrl and Alt, in that order.
  const rt::Modifiers ctrl{false, true, false}, ctrlShift{true, true, false};
  struct Step {
    int vk;
    rt::Modifiers mods;
    int page;
  };
  click(fieldOf("#Box34"));
  type("1/2");
  // Each step starts on the page the one before it reached, so the order matters: from 1 to 2, 3,
  // 4, round to 1, back round to 4, then down to 3.
  for (const Step& s : {Step{rt::VK_Next, ctrl, 2}, Step{rt::VK_Tab, ctrl, 3}, Step{rt::VK_Next, ctrl, 4},
                        Step{rt::VK_Next, ctrl, 1}, Step{rt::VK_Prior, ctrl, 4}, Step{rt::VK_Tab, ctrlShift, 3}}) {
    key(s.vk, "", s.mods);
    EXPECT_EQ(mainForm().currentTabName(), "a_Tab" + std::to_string(s.page));
  }
  // The typed text has no year, so this also shows that leaving the page does not drop an
  // unfinished date.
  EXPECT_EQ(fieldOf("#Box34").text(), "1/2");
  key(rt::VK_Next);  // without Ctrl: the page stays
  EXPECT_EQ(mainForm().currentTabName(), "a_Tab3");
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
}

// Where the focus may go, whichever way it is asked for.
TEST_F(DemoWindow, FocusStaysOnTheShownPage) {
  // Page 1 is showing, so a target on page 3 would normally be refused. The nested field gets the
  // focus only if the rule looks up through its parents for the name ViewFrame.
  auto& viewFrame = testing_support::addObject(obj("a_Tab3"), rt::Kind::Box, "ViewFrame", {100, 100, 900, 600});
  auto& inViewFrame = testing_support::addObject(viewFrame, rt::Kind::Field, "anywhere", {15, 15, 600, 300});
  struct Case {
    rt::Object* to;
    bool arrives;
  };
  const std::vector<Case> cases = {
      {&obj("a_Tab1"), true},                                // the shown page itself
      {&fieldOf("Box1"), true},                              // deep inside it
      {&obj("#Box58"), true},   {&obj("#Text55"), false},    // on a page not shown
      {&obj("a_Tab2"), false},  {&obj("#Button59"), false},  // the folder's Close button
      {&obj("IDX2"), false},                                 // a tab image
      {&inViewFrame, true},                                  // inside a ViewFrame, on a page not shown
  };
  for (const auto& c : cases) {
    EXPECT_EQ(form->moveFocus(*c.to), c.arrives) << c.to->fullName();
  }
}

TEST_F(DemoWindow, TabNeverLeavesTheShownPage) {
  click(fieldOf("#Box34"));
  for (bool backward : {false, true}) {
    for (int i = 0; i < 12; ++i) {
      key(rt::VK_Tab, "", {backward, false, false});
      // The next check dereferences the focus, so a lost focus has to end the test here.
      ASSERT_NE(form->focus(), nullptr);
      EXPECT_TRUE(demo::IsItInside(*form->focus(), "a_Tab1")) << form->focus()->fullName();
    }
  }
  click(obj("IDX3"));  // a tab image switches pages by the mouse
  EXPECT_EQ(mainForm().currentTabName(), "a_Tab3");
  for (int i = 0; i < 3; ++i) {
    key(rt::VK_Tab);
    EXPECT_EQ(form->focus(), &obj("#Text55"));
  }
}

TEST_F(DemoWindow, IsItInsideMatchesWholeNamesAtAnyDepth) {
  // The field counts as inside itself, and case is ignored. "a_Tab" fails because it is only the
  // start of a name, "a_Tab1.#Box58" because it joins two names.
  rt::Object& field = fieldOf("fred");  // MainPage.a_Tab1.#Box58.fred.#Box52.thedate
  struct Case {
    const char* name;
    bool inside;
  };
  for (const auto& c : std::vector<Case>{{"a_Tab1", true},
                                         {"A_TAB1", true},
                                         {"fred", true},
                                         {"thedate", true},
                                         {"MainPage", true},
                                         {"a_Tab", false},
                                         {"Tab1", false},
                                         {"a_Tab1.#Box58", false},
                                         {"", false},
                                         {"Box1", false}})
    EXPECT_EQ(demo::IsItInside(field, c.name), c.inside) << c.name;
}

TEST_F(DemoWindow, MaximizeAndSizeFromTheControlMenuChangeNothing) {
  const rt::Rect before = form->position();
  for (const char* command : {"Maximize", "Size", "Move"}) {
    // The choice has to be arranged before Alt+Space opens the menu.
    whenMenuOpens(command);
    key(rt::VK_Space, " ", {false, false, true});
    EXPECT_EQ(form->position(), before) << command;
    EXPECT_FALSE(form->maximized()) << command;
    EXPECT_TRUE(form->isOpen()) << command;
  }
  // Close takes the same route as the refused commands and does work, so the unchanged window
  // above is not just a menu that never answered.
  whenMenuOpens("Close");
  key(rt::VK_Space, " ", {false, false, true});
  EXPECT_EQ(runtime.attach(DemoTitle), nullptr);
}

TEST_F(DemoWindow, CloseButtonHidesTheWindowAndClearsTheStatusLine) {
  runtime.message("something to clear");
  whenPickerWaits(0);
  click(obj("#Button35"));  // a picker to leave open
  click(obj("IDX3"));
  click(obj("#Button59"));
  EXPECT_FALSE(form->visible());
  EXPECT_EQ(runtime.attach(DemoTitle), nullptr);
  EXPECT_EQ(runtime.status(), "");
  EXPECT_EQ(pickersOpen(), 1) << "the demo never closes the picker";
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
}

// A screen that knows how tall the page-3 text is laid out.
class TallTextScreen final : public rt::Screen {
 public:
  void paint(const rt::Runtime&, const std::vector<rt::Rect>&) override {}
  // Only the page-3 text gets a height, one greater than its box, so that it has room to scroll; 0
  // leaves other objects none.
  int contentHeight(const rt::Object& text) const override { return text.name() == "#Text55" ? 9000 : 0; }
};

TEST_F(DemoWindow, PageThreeTextScrollsByWheelAndKeys) {
  TallTextScreen screen;
  runtime.setScreen(&screen);
  click(obj("IDX3"));
  rt::Object& text = obj("#Text55");
  // The furthest offset puts the end of the text at the bottom edge of its box: a box 3000 high
  // would stop at 6000.
  const int bottom = 9000 - text.size().h;

  // The wheel is tried before the text is clicked, so here the pointer's place alone must direct
  // it.
  runtime.pointerTo(centre(text));
  runtime.wheel(-3);
  const int wheeled = text.scrollY();
  EXPECT_GT(wheeled, 0);
  runtime.wheel(3);
  EXPECT_EQ(text.scrollY(), 0);

  click(text);
  EXPECT_EQ(form->focus(), &text) << "the text takes the focus so that its keys reach it";
  key(rt::VK_Down);
  EXPECT_GT(text.scrollY(), 0);
  // Twenty pages are meant to overshoot, so the exact match below proves that scrolling stops at
  // the end; Page Up then does the same for the top.
  for (int i = 0; i < 20; ++i) key(rt::VK_Next);
  EXPECT_EQ(text.scrollY(), bottom) << "no further than the end of the text";
  for (int i = 0; i < 20; ++i) key(rt::VK_Prior);
  EXPECT_EQ(text.scrollY(), 0);
  // The screen is a local of this test, while the runtime outlives it and must not keep a pointer
  // to it.
  runtime.setScreen(nullptr);
}

}  // namespace
}  // namespace demotest
