#pragma once
// The "foldertest" form library: binds folders on the folder tests' own form files and
// gives those forms a behaviour that sets the folders up in open, as a form embedding
// folders does, keeps CurrentTabName, and records the move messages the folders send.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/behavior.h"

namespace rt {
class Object;
class Runtime;
}  // namespace rt

namespace foldertest {

struct Options {
  // false: open sets up no folder, so tests see the folders as stored.
  bool setUpOnOpen = true;
};

void registerLibrary(rt::Runtime& runtime, Options options = {});

// Behaviour of the form object of every test form.
class TestForm : public rt::Behavior {
 public:
  // Folder boxes in setup order: nested folders first, the primary folder last.
  TestForm(std::vector<std::string> setupOrder, bool setUpOnOpen)
      : setupOrder_(std::move(setupOrder)), setUpOnOpen_(setUpOnOpen) {}

  void open(rt::Event& e) override;
  // As pre-filter: counts the move messages each object receives.
  void action(rt::ActionEvent& e) override;
  // "SetCurrentTabName"(name), "CurrentTabName"().
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

  const std::optional<std::string>& currentTabName() const { return currentTabName_; }
  // Every name written, in order.
  const std::vector<std::string>& tabNamesWritten() const { return written_; }
  int moveMessagesTo(const rt::Object& o) const;
  void forgetMoveMessages() { moveMessages_.clear(); }
  // Sees, as pre-filter, every other action aimed at the form's objects.
  std::function<void(rt::ActionEvent&)> onAction;

 private:
  std::vector<std::string> setupOrder_;
  bool setUpOnOpen_;
  std::optional<std::string> currentTabName_;
  std::vector<std::string> written_;
  std::map<const rt::Object*, int> moveMessages_;
};

}  // namespace foldertest
