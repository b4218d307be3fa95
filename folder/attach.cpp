// Binding a folder's behaviour to a form's objects.

#include <memory>

#include "folder/folder.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"

namespace folder {

FolderBox& attach(rt::Form& form, std::string_view boxName, int tabCount) {
  rt::Object& box = form.bindTarget(boxName, rt::Kind::Box);
  rt::Object* page = box.parent();
  while (page && page->kind() != rt::Kind::Page) page = page->parent();
  if (!page)
    throw rt::Error(box, "the folder lies on no page");
  if (!page->behavior())
    page->setBehavior(std::make_unique<FolderPage>());
  else if (!dynamic_cast<FolderPage*>(page->behavior()))
    throw rt::Error(*page, "carries other behaviour, so the folder \"" + box.name() + "\" cannot use it");
  auto owned = std::make_unique<FolderBox>(tabCount);
  FolderBox& folderBox = *owned;
  box.setBehavior(std::move(owned));
  return folderBox;
}

}  // namespace folder
