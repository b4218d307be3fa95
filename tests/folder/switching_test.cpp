// Switching tabs of the demo folder's copy: presses on images and captions, the figures
// of each switch, what a switch leaves alone, and the return of page and hider.

#include "folder_fixture.h"

namespace foldertest {
namespace {

using rt::Point;

// Each test starts with the demo form open, set up and showing tab 1, then switches by a simulated
// press or by a direct call to the folder. A switch returns the old page to its stored place,
// brings the new one into the outline, and moves the highlight and the hider to the new tab. The
// tests read the outcome from page coordinates, from snapshots taken before and after, and from
// what the form's TestForm recorded.
class FolderSwitching : public FolderTest {
 protected:
  void SetUp() override { open("FolderDemo"); }
  folder::FolderBox& a() const { return folderBox("a_"); }
};

TEST_F(FolderSwitching, PressOnTabTwoMovesItsPageIntoTheOutline) {
  press(obj("IDX2"));

  EXPECT_FALSE(obj("IDT1").font().bold);
  EXPECT_TRUE(obj("IDT2").font().bold);
  EXPECT_FALSE(obj("HideLine").visible());
  // Tabs are 1148 apart, so tab 2 puts the highlight at 165 + 1148 = 1313 and the hider at 180 +
  // 1148 = 1328. The two x values differ by 15 at every tab.
  EXPECT_EQ(obj("MoveTab").position(), (Point{1313, 90}));
  EXPECT_EQ(pagePos("a_Hider"), (Point{1328, 150}));
  EXPECT_EQ(pagePos("a_Tab1"), (Point{15, 9415}));
  EXPECT_EQ(pagePos("a_Tab2"), (Point{195, 592}));
  EXPECT_EQ(topOfPage(2), (std::vector<std::string>{"a_Tab2", "a_Hider"}));
  // Both stored places stay on record, for the page that went back as well as for the one now
  // shown.
  EXPECT_EQ(a().oldPos("a_Tab1"), (Point{15, 9415}));
  EXPECT_EQ(a().oldPos("a_Tab2"), (Point{15, 14055}));
  EXPECT_EQ(a().currentTabIndex(), 2);
  EXPECT_EQ(a().indx(), "2");
  EXPECT_EQ(currentTabName(), "a_Tab2");

  press(obj("IDX1"));

  // HideLine is visible while tab 1 is current and hidden on tab 2, so returning must bring it
  // back.
  EXPECT_TRUE(obj("HideLine").visible());
  EXPECT_EQ(obj("MoveTab").position(), (Point{165, 90}));
  EXPECT_EQ(pagePos("a_Hider"), (Point{180, 150}));
  EXPECT_EQ(pagePos("a_Tab2"), (Point{15, 14055}));
  EXPECT_EQ(pagePos("a_Tab1"), (Point{195, 592}));
  EXPECT_EQ(currentTabName(), "a_Tab1");
}

TEST_F(FolderSwitching, CaptionAndImageSwitchAlike) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("tab " + std::to_string(n));
    std::string tab = std::to_string(n);
    // The detour through another tab makes the caption press a real switch; without it the press
    // would land on the tab that is already current.
    int other = n == 1 ? 2 : 1;
    press(obj("IDX" + tab));
    Snapshot byImage = snapshot();
    press(obj("IDX" + std::to_string(other)));
    press(obj("IDT" + tab));
    EXPECT_EQ(changed(byImage, snapshot()), std::vector<std::string>{});
    // For n = 3 this gives 165 + 2296 = 2461 for the highlight and 180 + 2296 = 2476 for the
    // hider.
    EXPECT_EQ(obj("MoveTab").position(), (Point{165 + 1148 * (n - 1), 90}));
    EXPECT_EQ(pagePos("a_Hider"), (Point{180 + 1148 * (n - 1), 150}));
    EXPECT_EQ(pagePos("a_Tab" + tab), (Point{195, 592}));
    EXPECT_EQ(currentTabName(), "a_Tab" + tab);
  }
}

// The switch writes the tab's name to the form; a form behaviour without the method is
// skipped, and one whose method fails is reported while the switch still stands.
TEST_F(FolderSwitching, AFormThatCannotTakeTheTabNameIsSkippedOrReported) {
  // This replaces the TestForm on the root, so the fixture's formBehaviour() and currentTabName()
  // would throw from their casts in this test.
  struct Refusing : rt::Behavior {
    bool refuse = false;
    rt::Value call(std::string_view method, std::vector<rt::Value>& args) override {
      if (refuse && rt::sameName(method, "SetCurrentTabName")) throw rt::Error(self(), "refused");
      // While refuse is false the request goes to the base class, which stands for a form that
      // lacks the method.
      return Behavior::call(method, args);
    }
  };
  auto owned = std::make_unique<Refusing>();
  // The root takes ownership below; the reference is kept so that refuse can be turned on later.
  Refusing& formBehaviour = *owned;
  form->root().setBehavior(std::move(owned));
  press(obj("IDX2"));
  EXPECT_EQ(runtime.errors(), std::vector<std::string>{});
  formBehaviour.refuse = true;
  press(obj("IDX3"));
  EXPECT_EQ(runtime.errors(), (std::vector<std::string>{"FolderDemo.form:1: object \"#Form1\": refused"}));
  // The page is in place although the name could not be written, so the failure does not undo the
  // move.
  EXPECT_EQ(pagePos("a_Tab3"), (Point{195, 592}));
}

TEST_F(FolderSwitching, PressOnTheCurrentCaptionMovesThePageBackAndIn) {
  // Setup has already sent page 1 move messages, so the counts are cleared to leave only those of
  // this press.
  formBehaviour().forgetMoveMessages();
  press(obj("IDT1"));
  EXPECT_EQ(pagePos("a_Tab1"), (Point{195, 592}));
  EXPECT_EQ(a().oldPos("a_Tab1"), (Point{15, 9415}));
  EXPECT_EQ(formBehaviour().moveMessagesTo(obj("a_Tab1")), 2);
}

TEST_F(FolderSwitching, OneSwitchIsOnePaintAndMovesOnlyItsOwnObjects) {
  struct Case {
    const char* press;
    std::vector<std::string> changes;  // full names
  };
  // The cases run in order on one form, each starting from the tab the last one left: 1 to 2, 2 to
  // 4, then 4 again. HideLine is missing from the second because it was already hidden on tab 2.
  const Case cases[] = {
      {"IDX2",
       {"MainPage.a_.IDT1", "MainPage.a_.IDT2", "MainPage.a_.HideLine", "MainPage.a_.MoveTab", "MainPage.a_Hider",
        "MainPage.a_Tab1", "MainPage.a_Tab2"}},
      // Label 4 is stored bold, so only label 2's style changes.
      {"IDT4", {"MainPage.a_.IDT2", "MainPage.a_.MoveTab", "MainPage.a_Hider", "MainPage.a_Tab2", "MainPage.a_Tab4"}},
      // The caption of the current tab: the page goes back and in again, ending where it was.
      {"IDT4", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    Snapshot before = snapshot();
    long paints = runtime.paintCount();
    press(obj(c.press));
    // Even the press that ends with nothing changed paints once, so the paint count alone does not
    // show that a page moved.
    EXPECT_EQ(runtime.paintCount() - paints, 1);
    auto changes = changed(before, snapshot());
    auto expected = c.changes;
    std::ranges::sort(changes);
    // The table lists names in reading order and changed() in map order, so both are sorted before
    // they are compared.
    std::ranges::sort(expected);
    EXPECT_EQ(changes, expected);
  }
}

TEST_F(FolderSwitching, PressesOutsideTheTabsSwitchNothing) {
  struct Case {
    const char* name;
    const char* object;
    Point offset;
  };
  const Case cases[] = {
      {"highlight tab beside its caption", "MoveTab", {20, 20}},
      {"outline frame", "a_Out", {5, 2000}},
      {"empty part of the folder box", "a_", {9000, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot before = snapshot();
    // The offset counts from the object's own corner, which lets a case hit a spot that no image
    // or caption covers.
    pressAt(obj(c.object), c.offset);
    EXPECT_EQ(changed(before, snapshot()), std::vector<std::string>{});
    EXPECT_EQ(a().currentTabIndex(), 1);
  }
}

TEST_F(FolderSwitching, CloseButtonClosesTheFormWithoutASwitch) {
  press(obj("CloseButton"));
  EXPECT_FALSE(form->isOpen());
  // The single name comes from the setup at open; neither the press nor the close writes another.
  EXPECT_EQ(formBehaviour().tabNamesWritten(), std::vector<std::string>{"a_Tab1"});
  EXPECT_EQ(a().currentTabIndex(), 1);
}

TEST_F(FolderSwitching, TabWithoutPageLeavesTheOutlineEmpty) {
  a().MoveToTab(5);
  // The highlight and hider move as for any tab: 165 + 4 x 1148 = 4757 and 180 + 4 x 1148 = 4772.
  EXPECT_EQ(obj("MoveTab").position(), (Point{4757, 90}));
  EXPECT_EQ(pagePos("a_Hider"), (Point{4772, 150}));
  EXPECT_TRUE(obj("IDT5").font().bold);
  EXPECT_FALSE(obj("IDX5").visible()) << "MoveToTab does not make a tab available";
  EXPECT_EQ(pagePos("a_Tab1"), (Point{15, 9415}));
  EXPECT_EQ(a().currentTab(), nullptr);
  EXPECT_EQ(a().currentTabIndex(), 5);
  // With no page 5 there is no page name to write, so the form keeps the last one even though the
  // index is now 5.
  EXPECT_EQ(currentTabName(), "a_Tab1");

  // The page left behind no longer counts as shown: the next switch leaves it alone.
  formBehaviour().forgetMoveMessages();
  a().MoveToTab(2);
  // A folder that still took page 1 for the shown one would send it back a second time, and this
  // count would not be 0.
  EXPECT_EQ(formBehaviour().moveMessagesTo(obj("a_Tab1")), 0);
  EXPECT_EQ(pagePos("a_Tab2"), (Point{195, 592}));
}

TEST_F(FolderSwitching, MoveToTabTheFolderLacksChangesNothing) {
  Snapshot before = snapshot();
  // The demo box has images and labels for tabs 1 to 9 only. Tab 5 lacks just its page and can
  // become current, whereas 10 is ignored without an error.
  obj("a_").call("MoveToTab", {rt::Value(10L)});
  EXPECT_EQ(changed(before, snapshot()), std::vector<std::string>{});
  EXPECT_EQ(a().currentTabIndex(), 1);
}

TEST_F(FolderSwitching, ShowTabRefusesAnObjectThatNamesNoTab) {
  Snapshot before = snapshot();
  try {
    obj("a_").call("ShowTab", {rt::Value(&obj("a_Out"))});
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_NE(std::string(e.what()).find("\"a_Out\" names no tab"), std::string::npos) << e.what();
  }
  // The name is rejected before anything moves, so the page shown stays in the outline.
  EXPECT_EQ(changed(before, snapshot()), std::vector<std::string>{});
}

TEST_F(FolderSwitching, MoveOldPutsPageAndHiderBack) {
  press(obj("IDX4"));
  a().MoveOld();
  EXPECT_EQ(pagePos("a_Tab4"), (Point{15, 23455}));
  // This is the hider's stored place, far from tab 4, where the switch had put it at x = 180 + 3 x
  // 1148 = 3624.
  EXPECT_EQ(pagePos("a_Hider"), (Point{11362, 140}));
}

}  // namespace
}  // namespace foldertest
