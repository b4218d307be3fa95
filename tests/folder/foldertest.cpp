// The test forms' folders and their setup order.

#include "foldertest.h"

#include <memory>
#include <string_view>

#include "folder/folder.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace foldertest {

namespace {

// A library callback matches a form's file name against a fixed table, attaches the folders listed
// there and gives the form's root object a TestForm. When the form opens, TestForm calls Setup on
// the marked folders in table order. After that it keeps the last tab name written to it and
// counts move messages per target, and the tests read both back.
struct FolderEntry {
  std::string_view box;
  int tabs;
  bool setUp;  // whether the form's open sets it up
};

struct FormEntry {
  std::string_view file;
  std::vector<FolderEntry> folders;  // in setup order
};

const std::vector<FormEntry>& testForms() {
  static const std::vector<FormEntry> forms = {
      {"FolderDemo", {{"a_", 4, true}}},
      {"FolderNest", {{"b_", 2, true}, {"c_", 2, true}, {"a_", 3, true}}},
      {"FolderNestUnset", {{"b_", 2, false}, {"a_", 2, true}}},
  };
  return forms;
}

// Closes its form, as a folder's Close button does.
class CloseButton : public rt::Behavior {
 public:
  void pushButton(rt::Event&) override { form().close(); }
};

}  // namespace

void registerLibrary(rt::Runtime& runtime, Options options) {
  runtime.registerLibrary("foldertest", [options](rt::Form& form) {
    for (const FormEntry& entry : testForms()) {
      if (!rt::sameName(entry.file, form.fileName())) continue;
      std::vector<std::string> order;
      for (const FolderEntry& f : entry.folders) {
        folder::attach(form, f.box, f.tabs);
        // A folder left out of the order is still attached, so a test can meet one that exists but
        // was never set up.
        if (f.setUp) order.emplace_back(f.box);
      }
      form.root().setBehavior(std::make_unique<TestForm>(std::move(order), options.setUpOnOpen));
      if (form.find("CloseButton")) rt::bind<CloseButton>(form, "CloseButton", rt::Kind::Button);
      return;
    }
    throw rt::Error(form.fileName() + ".form: library \"foldertest\" knows no such form");
  });
}

void TestForm::open(rt::Event& e) {
  if (e.isPreFilter() || !setUpOnOpen_) return;
  // The table lists nested folders before a_, so they are ready by the time a_ is set up.
  for (const std::string& box : setupOrder_) form().get(box).call("Setup");
}

void TestForm::action(rt::ActionEvent& e) {
  if (!e.isPreFilter()) return;
  // Counted messages do not go on to onAction. The key is the target's address, so a message to a
  // page adds nothing to the folder's own count.
  if (e.id() == folder::MoveMessage) ++moveMessages_[&e.getTarget()];
  else if (onAction) onAction(e);
}

rt::Value TestForm::call(std::string_view method, std::vector<rt::Value>& args) {
  if (rt::sameName(method, "SetCurrentTabName")) {
    currentTabName_ = arg<std::string>(method, args, 0);
    written_.push_back(*currentTabName_);
    return {};
  }
  // An empty Value means that no name has been written yet.
  if (rt::sameName(method, "CurrentTabName")) return currentTabName_ ? rt::Value(*currentTabName_) : rt::Value();
  return Behavior::call(method, args);
}

int TestForm::moveMessagesTo(const rt::Object& o) const {
  auto it = moveMessages_.find(&o);
  return it == moveMessages_.end() ? 0 : it->second;
}

}  // namespace foldertest
