// Setting the demo folder's copy up: the figures right after setup, the stacking, the
// window after the outline, the setup request, missing objects, and the close.

#include <fstream>

#include <nlohmann/json.hpp>

#include "folder_fixture.h"
#include "runtime/formfile/loader.h"

namespace foldertest {
namespace {

using rt::Point;

// These tests take a folder from its stored state through setup to the form's close and compare
// positions, visibility, stacking and the window at each stage. Tests that need the stored state
// open the form with setUpOnOpen off and then trigger setup, or a part of it, themselves. The
// others start with tab 1 already shown. Stored positions matter throughout, because a close has
// to bring the page and the hider back to them.
class FolderSetup : public FolderTest {
 protected:
  folder::FolderBox& a() const { return folderBox("a_"); }
};

TEST_F(FolderSetup, LeavesTabOneShownAndTheWindowPlaced) {
  open("FolderDemo");
  // The box holds images and labels for nine tabs but was attached with four, so 5 to 9 exist and
  // must be hidden.
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(obj("IDX" + std::to_string(n)).visible(), n <= 4);
    EXPECT_EQ(obj("IDT" + std::to_string(n)).visible(), n <= 4);
  }
  EXPECT_EQ(a().availTabs(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(a().currentTabIndex(), 1);
  EXPECT_EQ(a().indx(), "1");
  // Labels keep their stored styles until their tab has been current and left.
  EXPECT_TRUE(obj("IDT1").font().bold);
  EXPECT_FALSE(obj("IDT2").font().bold);
  EXPECT_TRUE(obj("IDT3").font().bold);
  EXPECT_TRUE(obj("IDT4").font().bold);
  EXPECT_EQ(obj("MoveTab").position(), (Point{165, 90}));
  EXPECT_TRUE(obj("HideLine").visible());
  // Only page 1 has moved into the outline; the other three still lie at their stored places.
  EXPECT_EQ(pagePos("a_Tab1"), (Point{195, 592}));
  EXPECT_EQ(pagePos("a_Tab2"), (Point{15, 14055}));
  EXPECT_EQ(pagePos("a_Tab3"), (Point{15, 18770}));
  EXPECT_EQ(pagePos("a_Tab4"), (Point{15, 23455}));
  EXPECT_EQ(pagePos("a_Hider"), (Point{180, 150}));
  EXPECT_EQ(topOfPage(2), (std::vector<std::string>{"a_Tab1", "a_Hider"}));
  // The hider itself stands at tab 1 by now. oldHider keeps the place it came from, which the
  // close needs.
  EXPECT_EQ(a().oldHider(), (Point{11362, 140}));
  EXPECT_EQ(currentTabName(), "a_Tab1");
  EXPECT_EQ(obj("a_").call("CurrentTabName"), rt::Value(std::string("a_Tab1")));
  EXPECT_EQ(form->position(), (rt::Rect{500, 500, 9485, 5990}));
  EXPECT_TRUE(form->visible());
}

TEST_F(FolderSetup, StacksImagesOutlineHighlightLabelsHideLine) {
  open("FolderDemo");
  std::vector<std::string> order;
  // Children come bottom first, so the captions lie above the highlight MoveTab, and the highlight
  // above the tab images.
  for (const auto& c : obj("a_").children()) order.push_back(c->name());
  std::vector<std::string> expected{"CloseButton"};
  for (int n = 1; n <= 9; ++n) expected.push_back("IDX" + std::to_string(n));
  expected.insert(expected.end(), {"a_Out", "MoveTab"});
  for (int n = 1; n <= 9; ++n) expected.push_back("IDT" + std::to_string(n));
  expected.push_back("HideLine");
  EXPECT_EQ(order, expected);
}

TEST_F(FolderSetup, WindowSizeFollowsTheOutlineAlone) {
  open("FolderDemo", {.setUpOnOpen = false});
  // The outline's own corner (700, 900) has no effect on the result. Its size does: 6000 + 1500 =
  // 7500 and 3000 + 1500 = 4500, with the window's corner at (500, 500).
  obj("a_Out").setRect({700, 900, 6000, 3000});
  page().call("SetFormPos", {rt::Value(std::string("a_"))});
  EXPECT_EQ(form->position(), (rt::Rect{500, 500, 7500, 4500}));
  EXPECT_TRUE(form->visible());
}

TEST_F(FolderSetup, SetFormPosWithoutOutlineFailsAndLeavesTheWindow) {
  open("FolderDemo", {.setUpOnOpen = false});
  rt::Rect before = form->position();
  try {
    page().call("SetFormPos", {rt::Value(std::string("z_"))});
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    // The message has to name the absent outline, which is built from the prefix passed in: "z_"
    // gives "z_Out".
    EXPECT_NE(std::string(e.what()).find("\"z_Out\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(form->position(), before);
}

TEST_F(FolderSetup, BeforeSetupNothingIsTiedAndNothingMoves) {
  open("FolderDemo", {.setUpOnOpen = false});
  Snapshot stored = snapshot();
  EXPECT_FALSE(a().isSetUp());
  EXPECT_EQ(currentTabName(), std::nullopt);
  EXPECT_EQ(obj("a_").call("CurrentTabName"), rt::Value());
  // With no setup there are no remembered places to return to, so both this call and the close
  // below must leave every object where the file put it.
  a().MoveOld();
  EXPECT_EQ(changed(stored, snapshot()), std::vector<std::string>{});
  form->close();
  EXPECT_FALSE(form->isOpen());
  EXPECT_EQ(changed(stored, snapshot()), std::vector<std::string>{});
}

// The same form set up by open and by a setup request ends in the same state.
TEST_F(FolderSetup, SetupRequestSetsUpAsOpenDoes) {
  // A second runtime with its own clock holds the reference form, so neither form's setup can
  // affect the other.
  rt::VirtualClock otherClock;
  rt::Runtime other(otherClock);
  other.setWorkingDirectory(DP_FORMS_DIR);
  registerLibrary(other);
  rt::Form& byOpen = other.open("FolderDemo");

  open("FolderDemo", {.setUpOnOpen = false});
  rt::ActionEvent request(rt::EventKind::Action, obj("a_"), folder::SetupRequest);
  runtime.dispatch(request);

  EXPECT_EQ(request.errorCode(), folder::HandledMark);
  // Snapshots are keyed by full name, which lets forms of two runtimes be compared. They hold
  // rectangle, visibility and bold only, so stacking and the window's position need the separate
  // checks that follow.
  EXPECT_EQ(changed(snapshotOf(byOpen), snapshot()), std::vector<std::string>{});
  EXPECT_EQ(childNames(page()), childNames(byOpen.page()));
  EXPECT_EQ(childNames(obj("a_")), childNames(*byOpen.find("a_")));
  EXPECT_EQ(form->position(), byOpen.position());
  EXPECT_EQ(currentTabName(), "a_Tab1");
}

// Removes every object of that name from a form file's object tree.
bool removeObject(nlohmann::json& objects, const std::string& name) {
  bool removed = false;
  for (auto it = objects.begin(); it != objects.end();) {
    if (it->value("name", "") == name) {
      // erase returns the iterator after the removed element, so this branch must skip the
      // increment below or it would pass over a sibling.
      it = objects.erase(it);
      removed = true;
      continue;
    }
    // The recursive call stands on the right of |=, which does not short-circuit, so the search
    // goes on after a first hit.
    if (it->contains("objects")) removed |= removeObject((*it)["objects"], name);
    ++it;
  }
  return removed;
}

TEST_F(FolderSetup, MissingPartStopsSetupAndLeavesTheFolderNotSetUp) {
  std::ifstream in(std::string(DP_FORMS_DIR) + "/FolderDemo.form");
  nlohmann::json stored = nlohmann::json::parse(in);
  // Setup is kept out of the open so that its error reaches the try block below.
  registerLibrary(runtime, {.setUpOnOpen = false});
  for (std::string missing : {"MoveTab", "a_Out", "a_Hider"}) {
    SCOPED_TRACE(missing);
    // Each pass edits a fresh copy; otherwise the parts removed earlier would still be absent and
    // could cause the error instead.
    nlohmann::json file = stored;
    // If the name were not in the file, the pass would test an intact form, so the removal itself
    // is asserted.
    ASSERT_TRUE(removeObject(file["pages"][0]["objects"], missing));
    form = &runtime.openBuilt("FolderDemo", "FolderDemo.form",
                              [&](rt::Form& f) { rt::loadFormText(f, file.dump(), "FolderDemo.form", DP_FORMS_DIR); });
    try {
      obj("a_").call("Setup");
      FAIL() << "no error";
    } catch (const rt::Error& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + missing + "\""), std::string::npos) << e.what();
    }
    EXPECT_FALSE(folderBox("a_").isSetUp());
    EXPECT_EQ(currentTabName(), std::nullopt);
    form->close();
  }
}

TEST_F(FolderSetup, CloseAfterASwitchPutsPageAndHiderBack) {
  open("FolderDemo");
  press(obj("IDX3"));
  form->close();
  EXPECT_EQ(pagePos("a_Tab3"), (Point{15, 18770}));
  EXPECT_EQ(pagePos("a_Hider"), (Point{11362, 140}));
  // The highlight is not taken back: it stays at tab 3, 165 + 2 x 1148 = 2461.
  EXPECT_EQ(obj("MoveTab").position(), (Point{2461, 90}));
}

// A repeated setup finds the hider at the current tab; the close still takes it home.
TEST_F(FolderSetup, RepeatedSetupKeepsTheHidersHome) {
  open("FolderDemo");
  press(obj("IDX3"));
  obj("a_").postAction(folder::SetupRequest);
  // The request is only queued by postAction; sleep lets the runtime deliver it.
  runtime.sleep();
  EXPECT_EQ(a().currentTabIndex(), 1);
  EXPECT_EQ(pagePos("a_Tab1"), (Point{195, 592}));
  EXPECT_EQ(pagePos("a_Tab3"), (Point{15, 18770}));
  // The hider stood at tab 3 when setup ran again, at (180 + 2 x 1148, 150) = (2476, 150). Had
  // setup recorded that as its home, the close would leave it there.
  EXPECT_EQ(a().oldHider(), (Point{11362, 140}));
  form->close();
  EXPECT_EQ(pagePos("a_Hider"), (Point{11362, 140}));
  EXPECT_EQ(pagePos("a_Tab1"), (Point{15, 9415}));
}

}  // namespace
}  // namespace foldertest
