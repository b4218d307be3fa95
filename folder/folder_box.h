#pragma once
// Behaviour of a folder box F: switches its tab pages into and out of the outline F+"Out",
// keeps the list of available tabs, follows its parent's page when nested, and sets
// itself up (stacking, window placement) on request. One FolderBox per folder.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/behavior.h"
#include "runtime/geometry.h"

namespace rt {
class Object;
}

namespace folder {

class FolderBox : public rt::Behavior {
 public:
  // `tabCount`: the tabs that DoTabs makes the folder's count (4 for the demo folder).
  explicit FolderBox(int tabCount) : tabCount_(tabCount) {}

  // -- Switching ---------------------------------------------------------------------
  // Makes the tab that `tab` (a tab image "IDXn" or label "IDTn" of this folder) names
  // current: highlight tab, hider, label styles, and its page F+"Tabn" into the outline.
  void ShowTab(rt::Object& tab);
  // ShowTab with tab image n; nothing when the folder has no such image.
  void MoveToTab(int n);
  // Puts the shown page back where it lies while not shown, and the hider home.
  void MoveOld();

  // -- Availability --------------------------------------------------------------------
  void setmaxtabs(int n);
  // n = 0: tabs 1..MaxTabs become available; otherwise tab n is made available (moved
  // to the end of the list) or unavailable (and, if current, the first available shown).
  void EnableTabs(int n, bool allow);
  // Shows the images and labels of the available tabs, hides the others.
  void DisplayTabs();
  // Makes the first available tab current.
  void MoveToNext();
  // Makes the available tab `direction` steps right (negative: left) of the current one
  // current, round from the last to the first: the keys that switch pages.
  void StepTab(int direction);

  // -- Setup ---------------------------------------------------------------------------
  void Setup();
  void DoTabs() { setmaxtabs(tabCount_); }
  void LayerObjects();

  // -- Handlers ------------------------------------------------------------------------
  void mouseDown(rt::MouseEvent& e) override;
  void action(rt::ActionEvent& e) override;
  void close(rt::Event& e) override;
  // The methods above by name, and "CurrentTabName" (the form's, as on the page).
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

  // -- State, for the form and tests ---------------------------------------------------
  int tabCount() const { return tabCount_; }
  // Unset until the first switch: also the folder's "set up" flag.
  std::optional<int> currentTabIndex() const { return currentTabIndex_; }
  bool isSetUp() const { return currentTabIndex_.has_value(); }
  const std::string& indx() const { return indx_; }
  int maxTabs() const { return maxTabs_; }
  const std::vector<int>& availTabs() const { return availTabs_; }
  // The shown page: the tab page lying in the outline, or nullptr.
  rt::Object* currentTab() const { return currentTab_; }
  // Where a page lies while not shown, by page name; unset for a page never shown.
  std::optional<rt::Point> oldPos(std::string_view pageName) const;
  // The hider's home position, read by the first Setup.
  std::optional<rt::Point> oldHider() const { return oldHider_; }
  // Whether this folder's box lies inside another folder's tab page.
  bool isNested() const;

 private:
  struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  // `Folder`: the box's own name, F, the prefix of its pages, hider and outline.
  const std::string& folderName() const;
  rt::Object& mainPage() const;
  rt::Point pagePosition(const rt::Object& o) const;
  // One of the folder's own objects (tab images and labels, MoveTab, outline, HideLine).
  rt::Object* own(std::string_view name) const;
  rt::Object& requireOwn(std::string_view name) const;
  rt::Object* tabImage(int n) const;
  rt::Object* tabLabel(int n) const;
  void setLabelBold(const std::string& number, bool bold) const;
  // Returns false when the form closed while the page handled the message.
  bool sendMoveMessage(rt::Object& page);
  void writeCurrentTabName(const std::string& name);
  [[noreturn]] void fail(const std::string& what) const;

  int tabCount_;
  rt::Object* theMoveTab_ = nullptr;
  rt::Object* theHider_ = nullptr;
  rt::Object* outlinetab_ = nullptr;
  std::optional<rt::Point> oldHider_;
  std::optional<int> currentTabIndex_;
  std::string indx_;
  int maxTabs_ = 0;
  rt::Object* currentTab_ = nullptr;
  std::map<std::string, rt::Point, NameLess> oldPosArray_;
  std::vector<int> availTabs_;
};

}  // namespace folder
