#pragma once
// Behaviour of the page that holds a form's folders: the page constants, the window
// placement after a folder's outline (SetFormPos), and the form's CurrentTabName, the
// name of the tab page that a folder on this page showed last.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/behavior.h"

namespace folder {

class FolderPage : public rt::Behavior {
 public:
  // Highest tab number of any folder on the page; loops over tabs run 1..TotalTabs.
  static constexpr int TotalTabs = 10;
  // Added to the outline's size to give the window's size.
  static constexpr int WidthOffSet = 1500;
  static constexpr int HeightOffSet = 1500;
  // Where SetFormPos puts the window, screen twips.
  static constexpr rt::Point WindowPosition{500, 500};

  // Places and sizes the form's window after the outline FolderName + "Out" found
  // inside the page, then shows it. Throws rt::Error when there is no such outline.
  void SetFormPos(std::string_view folderName);

  // Unset until a folder on the page has shown a page.
  const std::optional<std::string>& currentTabName() const { return currentTabName_; }
  void setCurrentTabName(std::string name) { currentTabName_ = std::move(name); }

  // "SetFormPos"(name), "CurrentTabName"() -> string or unassigned.
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

 private:
  std::optional<std::string> currentTabName_;
};

}  // namespace folder
