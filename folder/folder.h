#pragma once
// The tabbed folder as a component: what a form library includes to embed folders.
// A folder is a set of named objects (docs/folder.md): the folder box F carries
// FolderBox, the page that holds it carries FolderPage.

#include <string_view>

#include "folder/constants.h"
#include "folder/folder_box.h"
#include "folder/folder_page.h"

namespace rt {
class Form;
}

namespace folder {

// Binds a FolderBox with `tabCount` tabs to the box `boxName` and, once per page, a
// FolderPage to the page that holds the box. Call it from a library's binder; the
// folder is set up later by its Setup. Throws rt::Error naming the form file and the box.
FolderBox& attach(rt::Form& form, std::string_view boxName, int tabCount);

}  // namespace folder
