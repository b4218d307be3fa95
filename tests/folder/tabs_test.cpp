// Tab availability on the demo folder's copy: EnableTabs, setmaxtabs, MoveToNext, what
// is displayed, and the move message to a folder that is set up.

#include <functional>

#include "folder_fixture.h"

namespace foldertest {
namespace {

using rt::Point;

// The folder keeps a list of available tabs whose order matters, and shows the images and labels
// of those it has objects for. These tests change that list and then check it against what is
// displayed and which tab is current, since the three can differ. The last ones send action events
// to the folder and look at the error code it leaves on them.
class FolderTabs : public FolderTest {
 protected:
  void SetUp() override { open("FolderDemo"); }
  folder::FolderBox& a() const { return folderBox("a_"); }
  // Tab numbers 1..9 whose image and label are both visible; fails if a pair disagrees.
  std::vector<int> displayed() const {
    std::vector<int> tabs;
    for (int n = 1; n <= 9; ++n) {
      bool image = obj("IDX" + std::to_string(n)).visible();
      // EXPECT is needed here, since ASSERT returns without a value and would not compile in a
      // function that returns a vector.
      EXPECT_EQ(image, obj("IDT" + std::to_string(n)).visible()) << "tab " << n;
      if (image) tabs.push_back(n);
    }
    return tabs;
  }
};

TEST_F(FolderTabs, EnableTabsSequences) {
  using Step = std::function<void(folder::FolderBox&)>;
  // The steps capture their arguments by value, because they run long after these helpers have
  // returned.
  auto enable = [](int n, bool allow) { return Step([=](folder::FolderBox& f) { f.EnableTabs(n, allow); }); };
  auto maxTabs = [](int n) { return Step([=](folder::FolderBox& f) { f.setmaxtabs(n); }); };
  auto moveTo = [](int n) { return Step([=](folder::FolderBox& f) { f.MoveToTab(n); }); };
  const Step next = [](folder::FolderBox& f) { f.MoveToNext(); };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> avail;
    std::vector<int> displayed;
    int current;
    const char* shown;  // page in the outline, or nullptr
  };
  // Enabling puts a tab at the end of the list even if it was there already: 3 turns {1, 2, 3, 4}
  // into {1, 2, 4, 3}. MoveToNext takes the head of the list and not the neighbour of the current
  // tab, so from 3 in {2, 3, 4, 1} it goes to 2. Tab number 0 stands for all tabs up to the
  // maximum; with a maximum of 2 the list becomes {1, 2}, while tab 3 stays current although it is
  // no longer available.
  const Case cases[] = {
      {"disable another tab", {enable(2, false)}, {1, 3, 4}, {1, 3, 4}, 1, "a_Tab1"},
      {"disable the current tab", {enable(1, false)}, {2, 3, 4}, {2, 3, 4}, 2, "a_Tab2"},
      {"enable it again: last in the list",
       {enable(1, false), enable(1, true)},
       {2, 3, 4, 1},
       {1, 2, 3, 4},
       2,
       "a_Tab2"},
      {"MoveToNext takes the first in the list",
       {enable(1, false), enable(1, true), moveTo(3), next},
       {2, 3, 4, 1},
       {1, 2, 3, 4},
       2,
       "a_Tab2"},
      {"enable an available tab", {enable(3, true)}, {1, 2, 4, 3}, {1, 2, 3, 4}, 1, "a_Tab1"},
      {"enable a tab without page", {enable(5, true)}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 1, "a_Tab1"},
      {"enable a tab beyond the folder", {enable(12, true)}, {1, 2, 3, 4, 12}, {1, 2, 3, 4}, 1, "a_Tab1"},
      {"disable a tab not available", {enable(7, false)}, {1, 2, 3, 4}, {1, 2, 3, 4}, 1, "a_Tab1"},
      {"setmaxtabs alone", {maxTabs(2)}, {1, 2, 3, 4}, {1, 2, 3, 4}, 1, "a_Tab1"},
      {"setmaxtabs then all", {moveTo(3), maxTabs(2), enable(0, true)}, {1, 2}, {1, 2}, 3, "a_Tab3"},
      {"disable the only available tab", {maxTabs(1), enable(0, true), enable(1, false)}, {}, {}, 1, "a_Tab1"},
      {"MoveToNext with no tab available", {maxTabs(1), enable(0, true), enable(1, false), next}, {}, {}, 1, "a_Tab1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("FolderDemo");
    for (const Step& step : c.steps) step(a());
    EXPECT_EQ(a().availTabs(), c.avail);
    EXPECT_EQ(displayed(), c.displayed);
    EXPECT_EQ(a().currentTabIndex(), c.current);
    // The next line dereferences the page, so a null one has to end the test here.
    ASSERT_NE(a().currentTab(), nullptr);
    EXPECT_EQ(a().currentTab()->name(), c.shown);
    EXPECT_EQ(pagePos(c.shown), (Point{195, 592}));
    // Closing ends the case's form, so its list and current tab do not carry over into the next
    // case.
    form->close();
  }
}

TEST_F(FolderTabs, AvailabilityChangesOnlyVisibility) {
  Snapshot before = snapshot();
  obj("a_").call("EnableTabs", {rt::Value(2L), rt::Value(false)});
  // No page, highlight or hider appears here, because tab 2 was not the current tab.
  EXPECT_EQ(changed(before, snapshot()), (std::vector<std::string>{"MainPage.a_.IDT2", "MainPage.a_.IDX2"}));
}

TEST_F(FolderTabs, TabMadeAvailableCanBePressed) {
  a().EnableTabs(5, true);
  press(obj("IDX5"));
  EXPECT_EQ(a().currentTabIndex(), 5);
  EXPECT_EQ(obj("MoveTab").position(), (Point{4757, 90}));
  // The folder has no page 5, so the press empties the outline and page 1 goes back to its stored
  // place.
  EXPECT_EQ(a().currentTab(), nullptr);
  EXPECT_EQ(pagePos("a_Tab1"), (Point{15, 9415}));
}

// Each tab hidden gives other events a turn, after it has been hidden.
TEST_F(FolderTabs, HidingYieldsToPendingEvents) {
  std::vector<bool> imageTwoVisible;
  formBehaviour().onAction = [&](rt::ActionEvent&) { imageTwoVisible.push_back(obj("IDX2").visible()); };
  // The action waits in the queue, and nothing in this test runs the queue except EnableTabs
  // itself. One recorded false therefore proves that it was delivered during that call, once, with
  // the image already hidden.
  obj("IDX1").postAction(rt::UserAction + 50);
  a().EnableTabs(2, false);
  EXPECT_EQ(imageTwoVisible, std::vector<bool>{false});
}

TEST_F(FolderTabs, MoveMessageShowsTheCurrentTabAgainAndIsMarked) {
  press(obj("IDX3"));
  obj("a_Tab3").setPosition({100, 100});  // out of place, so that showing it again shows
  formBehaviour().forgetMoveMessages();
  rt::ActionEvent moved(rt::EventKind::Action, obj("a_"), folder::MoveMessage);
  runtime.dispatch(moved);
  EXPECT_EQ(moved.errorCode(), folder::HandledMark);
  EXPECT_EQ(pagePos("a_Tab3"), (Point{195, 592}));
  // Showing the tab again takes the page back and then in, which is two messages although the tab
  // does not change.
  EXPECT_EQ(formBehaviour().moveMessagesTo(obj("a_Tab3")), 2);
  EXPECT_EQ(a().currentTabIndex(), 3);
}

TEST_F(FolderTabs, OtherActionsPassThrough) {
  Snapshot before = snapshot();
  rt::ActionEvent other(rt::EventKind::Action, obj("a_"), rt::UserAction + 7);
  runtime.dispatch(other);
  // The code stays 0, in contrast to the mark on a move message, so a sender can tell that the
  // folder did not handle this action.
  EXPECT_EQ(other.errorCode(), 0);
  EXPECT_EQ(changed(before, snapshot()), std::vector<std::string>{});
}

}  // namespace
}  // namespace foldertest
