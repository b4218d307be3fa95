// The folder page: window placement after an outline, and the form's CurrentTabName.

#include <string>

#include "folder/folder_page.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"

namespace folder {

void FolderPage::SetFormPos(std::string_view folderName) {
  std::string outlineName = std::string(folderName) + "Out";
  rt::Object* outline = self().findInside(outlineName);
  if (!outline) throw rt::Error(self(), "SetFormPos: no outline \"" + outlineName + "\"");
  rt::Size s = outline->size();
  // The window of the form that holds this page, whatever its title.
  form().setPosition({WindowPosition.x, WindowPosition.y, s.w + WidthOffSet, s.h + HeightOffSet});
  form().show();
}

rt::Value FolderPage::call(std::string_view method, std::vector<rt::Value>& args) {
  if (rt::sameName(method, "SetFormPos")) {
    SetFormPos(arg<std::string>(method, args, 0));
    return {};
  }
  if (rt::sameName(method, "CurrentTabName")) return currentTabName_ ? rt::Value(*currentTabName_) : rt::Value();
  return Behavior::call(method, args);
}

}  // namespace folder
