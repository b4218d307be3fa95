// Tab availability: the tab count, the ordered list of available tabs and its display.

#include <algorithm>

#include "folder/folder_box.h"
#include "folder/folder_page.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace folder {

void FolderBox::setmaxtabs(int n) {
  maxTabs_ = n;
  DisplayTabs();
}

void FolderBox::EnableTabs(int n, bool allow) {
  if (n == 0) {
    availTabs_.clear();
    for (int t = 1; t <= maxTabs_; ++t) availTabs_.push_back(t);
  } else {
    std::erase(availTabs_, n);
    if (allow) availTabs_.push_back(n);
    else if (currentTabIndex_ == n && !availTabs_.empty()) MoveToTab(availTabs_.front());
  }
  DisplayTabs();
}

void FolderBox::DisplayTabs() {
  runtime().delayScreenUpdates(true);
  for (int n = 1; n <= FolderPage::TotalTabs; ++n) {
    rt::Object* image = tabImage(n);
    rt::Object* label = tabLabel(n);
    if (!image && !label) continue;
    bool available = std::ranges::find(availTabs_, n) != availTabs_.end();
    for (rt::Object* o : {image, label})
      if (o) o->setVisible(available);
    // Hiding is where other events (a press on a tab) get their turn.
    if (!available) runtime().sleep();
  }
}

void FolderBox::MoveToNext() {
  if (!availTabs_.empty()) MoveToTab(availTabs_.front());
}

void FolderBox::StepTab(int direction) {
  if (!currentTabIndex_ || availTabs_.empty()) return;
  // Left to right is the order of the tab numbers, whatever order they were made available in.
  std::vector<int> order = availTabs_;
  std::ranges::sort(order);
  const auto at = std::ranges::find(order, *currentTabIndex_);
  const int n = static_cast<int>(order.size());
  const int from = at == order.end() ? 0 : static_cast<int>(at - order.begin());
  MoveToTab(order[static_cast<std::size_t>(((from + direction) % n + n) % n)]);
}

}  // namespace folder
