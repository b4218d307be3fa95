// Folders inside another folder's tab page: their pages and hiders follow the parent's
// page in and out of view, stack above it, write CurrentTabName in turn, and a nested
// folder never set up stops the form.

#include "folder_fixture.h"

namespace foldertest {
namespace {

using rt::Point;
using Names = std::vector<std::string>;

// In FolderNest.form: a_'s page 2 holds b_ at (300, 200) and c_ at (4000, 200); each
// nested outline lies at (0, 380) in its box, and tab n's image at 1000 x slot.
constexpr Point ShownPage{195, 592};
constexpr Point StoredTab2{15, 14055};
constexpr Point BoxB{300, 200}, BoxC{4000, 200};
constexpr Point NestedOutline{0, 380}, PageOffset{15, 12};

// Where a nested folder's shown page and hider belong while a_Tab2 lies at `tab2`.
Point pageOf(Point tab2, Point box) { return tab2 + box + NestedOutline + PageOffset; }
Point hiderOf(Point tab2, Point box, int slot) { return tab2 + box + Point{1000 * slot, 0}; }

using FolderNested = FolderTest;

TEST_F(FolderNested, PagesAndHidersFollowTheParentsPage) {
  open("FolderNest");
  EXPECT_EQ(pagePos("b_Tab1"), pageOf(StoredTab2, BoxB)) << "set up while out of view";

  press("a_", "IDX2");
  EXPECT_EQ(pagePos("a_Tab2"), ShownPage);
  EXPECT_EQ(pagePos("b_Tab1"), pageOf(ShownPage, BoxB));
  EXPECT_EQ(pagePos("b_Hider"), hiderOf(ShownPage, BoxB, 0));
  EXPECT_EQ(pagePos("c_Tab1"), pageOf(ShownPage, BoxC));
  EXPECT_EQ(pagePos("c_Hider"), hiderOf(ShownPage, BoxC, 0));
  EXPECT_EQ(topOfPage(6), (Names{"a_Tab2", "a_Hider", "b_Tab1", "b_Hider", "c_Tab1", "c_Hider"}));
  EXPECT_EQ(currentTabName(), "a_Tab2");

  press("a_", "IDX1");
  EXPECT_EQ(pagePos("a_Tab2"), StoredTab2);
  EXPECT_EQ(pagePos("b_Tab1"), pageOf(StoredTab2, BoxB));
  EXPECT_EQ(pagePos("b_Hider"), hiderOf(StoredTab2, BoxB, 0));
  EXPECT_EQ(pagePos("c_Tab1"), pageOf(StoredTab2, BoxC));
  EXPECT_EQ(currentTabName(), "a_Tab1");
}

TEST_F(FolderNested, NestedSwitchIsRememberedThroughTheParentsSwitches) {
  open("FolderNest");
  press("a_", "IDX2");
  press("b_", "IDT2");
  EXPECT_EQ(pagePos("b_Tab2"), pageOf(ShownPage, BoxB));
  EXPECT_EQ(pagePos("b_Tab1"), (Point{15, 28000}));
  EXPECT_EQ(pagePos("b_Hider"), hiderOf(ShownPage, BoxB, 1));
  EXPECT_EQ(topOfPage(2), (Names{"b_Tab2", "b_Hider"}));
  EXPECT_EQ(currentTabName(), "b_Tab2");

  press("a_", "IDX3");
  EXPECT_EQ(pagePos("b_Tab2"), pageOf(StoredTab2, BoxB));
  EXPECT_EQ(currentTabName(), "a_Tab3");

  press("a_", "IDX2");
  EXPECT_EQ(pagePos("b_Tab2"), pageOf(ShownPage, BoxB));
  EXPECT_EQ(folderBox("b_").currentTabIndex(), 2);
  EXPECT_EQ(currentTabName(), "a_Tab2");
}

// The move message reaches each folder in the page once, and not the objects inside it.
TEST_F(FolderNested, MoveMessageReachesEachNestedFolderOnce) {
  open("FolderNest");
  formBehaviour().forgetMoveMessages();
  long paints = runtime.paintCount();
  std::size_t written = formBehaviour().tabNamesWritten().size();
  press("a_", "IDX2");
  EXPECT_EQ(runtime.paintCount() - paints, 1);
  EXPECT_EQ(formBehaviour().moveMessagesTo(obj("b_")), 1);
  EXPECT_EQ(formBehaviour().moveMessagesTo(obj("c_")), 1);
  EXPECT_EQ(formBehaviour().moveMessagesTo(in("b_", "IDX1")), 0);
  EXPECT_EQ(formBehaviour().moveMessagesTo(obj("b_Tab1")), 2) << "b_ shows it again: back, then in";
  Names names(formBehaviour().tabNamesWritten().begin() + static_cast<long>(written),
              formBehaviour().tabNamesWritten().end());
  EXPECT_EQ(names, (Names{"b_Tab1", "c_Tab1", "a_Tab2"}));
}

TEST_F(FolderNested, TabTenOfANestedFolder) {
  open("FolderNest");
  press("a_", "IDX2");
  folderBox("c_").EnableTabs(10, true);
  press("c_", "IDT10");
  EXPECT_EQ(folderBox("c_").indx(), "10");
  EXPECT_EQ(folderBox("c_").currentTabIndex(), 10);
  EXPECT_EQ(pagePos("c_Tab10"), pageOf(ShownPage, BoxC));
  EXPECT_EQ(pagePos("c_Hider"), hiderOf(ShownPage, BoxC, 2));
  EXPECT_EQ(currentTabName(), "c_Tab10");
}

TEST_F(FolderNested, OnlyThePrimaryFolderPlacesTheWindow) {
  open("FolderNest", {.setUpOnOpen = false});
  rt::Rect stored = form->position();
  EXPECT_TRUE(folderBox("b_").isNested());
  EXPECT_FALSE(folderBox("a_").isNested());
  obj("b_").call("Setup");
  EXPECT_EQ(form->position(), stored);
  obj("a_").call("Setup");
  EXPECT_EQ(form->position(), (rt::Rect{500, 500, 9485, 5990}));
}

class FolderNotSetUp : public FolderTest {
 protected:
  void SetUp() override {
    open("FolderNestUnset");
    input.then([this](rt::Runtime& r) {
      rt::MessageBox* box = r.openMessageBox();
      ASSERT_NE(box, nullptr);
      boxes.push_back({box->title, box->text});
      box->closed = true;
    });
  }
  std::vector<std::pair<std::string, std::string>> boxes;
};

TEST_F(FolderNotSetUp, PressOnTheParentsTabStopsTheForm) {
  press("a_", "IDX2");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "Folder b_ not activated");
  EXPECT_EQ(boxes[0].second, " Check the open method of the form to see if the folder has been activated ");
  EXPECT_FALSE(form->isOpen());
  EXPECT_EQ(runtime.formNamed("FolderNestUnset"), nullptr);
  // The close put the parent's page back, and the interrupted switch left it there.
  EXPECT_EQ(pagePos("a_Tab2"), StoredTab2);
  EXPECT_EQ(currentTabName(), "a_Tab1");
  EXPECT_EQ(runtime.errors(), std::vector<std::string>{});
}

TEST_F(FolderNotSetUp, MoveMessageGetsNoMark) {
  rt::ActionEvent moved(rt::EventKind::Action, obj("b_"), folder::MoveMessage);
  runtime.dispatch(moved);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(moved.errorCode(), 0);
  EXPECT_FALSE(form->isOpen());
}

TEST_F(FolderNotSetUp, SetupRequestMakesTheNestedFolderFollow) {
  obj("b_").postAction(folder::SetupRequest);
  runtime.sleep();
  press("a_", "IDX2");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(form->isOpen());
  EXPECT_EQ(pagePos("b_Tab1"), pageOf(ShownPage, BoxB));
  EXPECT_EQ(form->position(), (rt::Rect{500, 500, 9485, 5990})) << "the nested setup placed no window";
}

}  // namespace
}  // namespace foldertest
