// Binding a folder's behaviour to a form's objects.

#include <memory>

#include "folder/folder.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"

namespace folder {
namespace {

// The folder as a tab list whose labels are its tabs; the tab pictures, the highlight and
// the hider only draw them, so they are left out.
void markAccessible(rt::Object& box) {
  box.setAccessible(rt::Accessible(rt::AccessibleRole::PageTabList));
  for (const auto& c : box.children()) {
    const std::string& name = c->name();
    auto startsWith = [&](std::string_view prefix) {
      return name.size() >= prefix.size() && rt::sameName(name.substr(0, prefix.size()), prefix);
    };
    if (startsWith("IDT")) c->setAccessible(rt::Accessible(rt::AccessibleRole::PageTab));
    else if (startsWith("IDX") || rt::sameName(name, "MoveTab") || rt::sameName(name, "HideLine"))
      c->setAccessible(rt::Accessible(rt::AccessibleRole::Ignored));
  }
}

}  // namespace

FolderBox& attach(rt::Form& form, std::string_view boxName, int tabCount) {
  rt::Object& box = form.bindTarget(boxName, rt::Kind::Box);
  rt::Object* page = box.parent();
  while (page && page->kind() != rt::Kind::Page) page = page->parent();
  if (!page) throw rt::Error(box, "the folder lies on no page");
  if (!page->behavior()) page->setBehavior(std::make_unique<FolderPage>());
  else if (!dynamic_cast<FolderPage*>(page->behavior()))
    throw rt::Error(*page, "carries other behaviour, so the folder \"" + box.name() + "\" cannot use it");
  markAccessible(box);
  auto owned = std::make_unique<FolderBox>(tabCount);
  FolderBox& folderBox = *owned;
  box.setBehavior(std::move(owned));
  return folderBox;
}

}  // namespace folder
