// Tab switching: the press on a tab, ShowTab, MoveToTab and MoveOld.

#include <cctype>
#include <string>

#include "folder/constants.h"
#include "folder/folder_box.h"
#include "folder/folder_page.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace folder {

namespace {

// A shown page lies just inside the outline's 15-twip frame.
constexpr rt::Point PageOffset{15, 12};

bool startsWithId(const std::string& name) {
  return name.size() >= 2 && std::toupper(static_cast<unsigned char>(name[0])) == 'I' &&
         std::toupper(static_cast<unsigned char>(name[1])) == 'D';
}

// The tab number in "IDX7" / "IDT10": the fourth and fifth characters, as many as there are.
std::string tabNumberText(const std::string& name) {
  std::string digits = name.size() > 3 ? name.substr(3, 2) : std::string();
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return {};
  return digits;
}

}  // namespace

void FolderBox::mouseDown(rt::MouseEvent& e) {
  rt::Object& pressed = e.getTarget();
  if (startsWithId(pressed.name())) {
    ShowTab(pressed);
    return;
  }
  e.passUp();
}

void FolderBox::ShowTab(rt::Object& tab) {
  if (!theMoveTab_ || !theHider_) fail("ShowTab(\"" + tab.name() + "\") before Setup");
  // Checked before anything changes, so a misnamed object leaves the folder as it was.
  std::string number = tabNumberText(tab.name());
  if (number.empty()) fail("\"" + tab.name() + "\" names no tab");

  runtime().delayScreenUpdates(true);
  if (!indx_.empty()) setLabelBold(indx_, false);
  indx_ = number;
  currentTabIndex_ = std::stoi(number);
  if (rt::Object* hideLine = own("HideLine")) hideLine->setVisible(*currentTabIndex_ == 1);

  rt::Object* image = own("IDX" + indx_);
  if (!image) return;
  theMoveTab_->setPosition(image->position());
  theHider_->setPosition(image->position() + pagePosition(self()));

  if (rt::Object* leaving = currentTab_) {
    leaving->setPosition(oldPosArray_.at(leaving->name()));
    if (!sendMoveMessage(*leaving)) return;
  }
  setLabelBold(indx_, true);

  std::string pageName = folderName() + "Tab" + indx_;
  rt::Object* page = mainPage().child(pageName);
  currentTab_ = page;
  if (!page) return;
  oldPosArray_[page->name()] = page->position();
  page->setPosition(pagePosition(*outlinetab_) + PageOffset);
  page->bringToFront();
  theHider_->bringToFront();
  if (!sendMoveMessage(*page)) return;
  writeCurrentTabName(pageName);
}

void FolderBox::MoveToTab(int n) {
  if (rt::Object* image = tabImage(n)) ShowTab(*image);
}

void FolderBox::MoveOld() {
  if (currentTab_) currentTab_->setPosition(oldPosArray_.at(currentTab_->name()));
  if (isSetUp() && theHider_ && oldHider_) theHider_->setPosition(*oldHider_);
}

bool FolderBox::sendMoveMessage(rt::Object& page) {
  page.broadcastAction(MoveMessage);
  // A folder in the page that was never set up closes the form; the switch must not
  // undo what the close put back.
  return form().isOpen();
}

void FolderBox::writeCurrentTabName(const std::string& name) {
  if (auto* holder = dynamic_cast<FolderPage*>(mainPage().behavior())) holder->setCurrentTabName(name);
  // The form keeps its own copy when its behaviour takes one; a form that does not is
  // skipped, as the name is still on the page. Any other failure is reported, and the
  // switch stands.
  rt::Object& formObject = form().root();
  if (!formObject.behavior()) return;
  try {
    formObject.call("SetCurrentTabName", {rt::Value(name)});
  } catch (const rt::NoSuchMethod& e) {
    if (&e.object() != &formObject || !rt::sameName(e.method(), "SetCurrentTabName")) runtime().reportError(e.what());
  } catch (const rt::Error& e) {
    runtime().reportError(e.what());
  }
}

}  // namespace folder
