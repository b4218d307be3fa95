// Setup: tying the folder to its objects, stacking them, placing the window; the
// folder's messages and its close.

#include <cctype>

#include "folder/constants.h"
#include "folder/folder_box.h"
#include "folder/folder_page.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace folder {

void FolderBox::Setup() {
  DoTabs();
  EnableTabs(0, true);
  // All three are looked up before any is kept, so a folder missing one stays untied.
  rt::Object& moveTab = requireOwn("MoveTab");
  rt::Object* hider = mainPage().child(folderName() + "Hider");
  if (!hider) fail("no hider \"" + folderName() + "Hider\" on the page");
  rt::Object& outline = requireOwn(folderName() + "Out");
  theMoveTab_ = &moveTab;
  theHider_ = hider;
  outlinetab_ = &outline;
  LayerObjects();
  theHider_->bringToFront();
  // A repeated setup finds the hider at the current tab; home stays where the form
  // stored it, so a later close still puts it back there.
  if (!oldHider_) oldHider_ = theHider_->position();
  if (!isNested()) mainPage().call("SetFormPos", {rt::Value(folderName())});
  ShowTab(requireOwn("IDX1"));
}

void FolderBox::LayerObjects() {
  for (int n = 1; n <= FolderPage::TotalTabs; ++n)
    if (rt::Object* image = tabImage(n)) image->bringToFront();
  requireOwn(folderName() + "Out").bringToFront();
  requireOwn("MoveTab").bringToFront();
  for (int n = 1; n <= FolderPage::TotalTabs; ++n)
    if (rt::Object* label = tabLabel(n)) label->bringToFront();
  if (rt::Object* hideLine = own("HideLine")) hideLine->bringToFront();
}

void FolderBox::action(rt::ActionEvent& e) {
  if (e.id() != MoveMessage && e.id() != SetupRequest) {
    e.passUp();
    return;
  }
  if (e.id() == SetupRequest) {
    Setup();
    e.setErrorCode(HandledMark);
    return;
  }
  if (currentTabIndex_) {
    MoveToTab(*currentTabIndex_);
    e.setErrorCode(HandledMark);
    return;
  }
  runtime().msgStop("Folder " + folderName() + " not activated",
                    " Check the open method of the form to see if the folder has been activated ");
  form().close();
}

void FolderBox::close(rt::Event&) { MoveOld(); }

// Nested when the box lies in a tab page G+"Tab"+n of a folder box G. Tab pages lie
// directly on the page, so only the box's outermost container can be one.
bool FolderBox::isNested() const {
  const rt::Object& page = mainPage();
  const rt::Object* outermost = &self();
  while (outermost->parent() != &page) outermost = outermost->parent();
  if (outermost == &self()) return false;
  const std::string& name = outermost->name();
  std::size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  if (end == name.size() || end < 3 || !rt::sameName(name.substr(end - 3, 3), "Tab")) return false;
  rt::Object* box = form().find(name.substr(0, end - 3));
  return box && dynamic_cast<FolderBox*>(box->behavior());
}

}  // namespace folder
