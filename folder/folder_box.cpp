// The folder box's lookups and its custom methods by name.

#include <algorithm>
#include <cctype>
#include <string>

#include "folder/folder_box.h"
#include "folder/folder_page.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"

namespace folder {

// Compares names letter by letter in lower case, so "FTab2" and "ftab2" are one key in
// oldPosArray_. The casts matter because std::tolower is undefined for negative char values.
bool FolderBox::NameLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

const std::string& FolderBox::folderName() const { return self().name(); }

// Climbs from the box to the nearest enclosing page. A nested folder therefore gets the same page
// as the folder around it, since tab pages are boxes on that page. fail() throws, so the return
// never dereferences null.
rt::Object& FolderBox::mainPage() const {
  rt::Object* o = &self();
  while (o && o->kind() != rt::Kind::Page) o = o->parent();
  if (!o) fail("the box lies on no page");
  return *o;
}

rt::Point FolderBox::pagePosition(const rt::Object& o) const { return o.convertPointWithRespectTo(mainPage(), {0, 0}); }

rt::Object* FolderBox::own(std::string_view name) const { return self().findInside(name); }

// For objects the folder cannot work without; own() returns nullptr instead, for those that may be
// absent.
rt::Object& FolderBox::requireOwn(std::string_view name) const {
  if (rt::Object* o = own(name)) return *o;
  fail("no object \"" + std::string(name) + "\" inside the folder box");
}

// Null when the number has no image, which lets loops over 1..TotalTabs skip the gaps.
rt::Object* FolderBox::tabImage(int n) const { return own("IDX" + std::to_string(n)); }
rt::Object* FolderBox::tabLabel(int n) const { return own("IDT" + std::to_string(n)); }

// Takes the tab number as text, so "2" means label IDT2. Bold type and the accessible selected
// state change together, to keep what is seen and what is announced in step.
void FolderBox::setLabelBold(const std::string& number, bool bold) const {
  if (rt::Object* label = own("IDT" + number)) {
    label->setFontBold(bold);
    label->setAccessibleSelected(bold);
  }
}

// Uses find rather than indexing, so asking about a page never shown adds no entry for it.
std::optional<rt::Point> FolderBox::oldPos(std::string_view pageName) const {
  auto it = oldPosArray_.find(std::string(pageName));
  if (it == oldPosArray_.end()) return std::nullopt;
  return it->second;
}

void FolderBox::fail(const std::string& what) const { throw rt::Error(self(), what); }

// Looks the method up in a fixed table and runs its entry, which unpacks the arguments by
// position. Names missing from the table go on to Behavior::call.
rt::Value FolderBox::call(std::string_view method, std::vector<rt::Value>& args) {
  using Args = std::vector<rt::Value>;
  using Run = rt::Value (*)(FolderBox&, std::string_view, Args&);
  struct Method {
    std::string_view name;
    Run run;
  };
  static constexpr auto number = [](const FolderBox& f, std::string_view m, const Args& a, std::size_t i) {
    return static_cast<int>(f.arg<long>(m, a, i));
  };
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // constexpr; the folder reaches them as f.
  static constexpr Method methods[] = {
      {"ShowTab",
       [](FolderBox& f, std::string_view m, Args& a) {
         f.ShowTab(*f.arg<rt::Object*>(m, a, 0));
         return rt::Value();
       }},
      {"MoveToTab",
       [](FolderBox& f, std::string_view m, Args& a) {
         f.MoveToTab(number(f, m, a, 0));
         return rt::Value();
       }},
      {"MoveOld",
       [](FolderBox& f, std::string_view, Args&) {
         f.MoveOld();
         return rt::Value();
       }},
      {"setmaxtabs",
       [](FolderBox& f, std::string_view m, Args& a) {
         f.setmaxtabs(number(f, m, a, 0));
         return rt::Value();
       }},
      {"EnableTabs",
       [](FolderBox& f, std::string_view m, Args& a) {
         f.EnableTabs(number(f, m, a, 0), f.arg<bool>(m, a, 1));
         return rt::Value();
       }},
      {"DisplayTabs",
       [](FolderBox& f, std::string_view, Args&) {
         f.DisplayTabs();
         return rt::Value();
       }},
      {"StepTab",
       [](FolderBox& f, std::string_view m, Args& a) {
         f.StepTab(number(f, m, a, 0));
         return rt::Value();
       }},
      {"MoveToNext",
       [](FolderBox& f, std::string_view, Args&) {
         f.MoveToNext();
         return rt::Value();
       }},
      {"Setup",
       [](FolderBox& f, std::string_view, Args&) {
         f.Setup();
         return rt::Value();
       }},
      {"DoTabs",
       [](FolderBox& f, std::string_view, Args&) {
         f.DoTabs();
         return rt::Value();
       }},
      {"LayerObjects",
       [](FolderBox& f, std::string_view, Args&) {
         f.LayerObjects();
         return rt::Value();
       }},
      {"CurrentTabName",
       [](FolderBox& f, std::string_view, Args&) {
         // The name is kept on the page, not in this box, so another folder on the same page may
         // have written it last. The value is unassigned when the page carries other behaviour or
         // no name has been set.
         auto* page = dynamic_cast<FolderPage*>(f.mainPage().behavior());
         return page && page->currentTabName() ? rt::Value(*page->currentTabName()) : rt::Value();
       }},
  };
  for (const Method& m : methods)
    if (rt::sameName(m.name, method)) return m.run(*this, method, args);
  return Behavior::call(method, args);
}

}  // namespace folder
