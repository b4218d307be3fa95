#pragma once
// What the folder tests share: a runtime on a virtual clock with the foldertest library,
// a scripted user for modal boxes, presses on objects, page coordinates, and snapshots of
// every object's geometry and looks to show what a step changed and what it left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "folder/folder.h"
#include "foldertest.h"
#include "runtime/clock.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace foldertest {

struct ObjectState {
  rt::Rect rect;
  bool visible = false;
  bool bold = false;
  friend bool operator==(const ObjectState&, const ObjectState&) = default;
};
// Every object of a form by full name.
using Snapshot = std::map<std::string, ObjectState>;

class FolderTest : public ::testing::Test {
 protected:
  FolderTest() { runtime.setWorkingDirectory(DP_FORMS_DIR); }

  rt::Form& open(std::string_view file, Options options = {}) {
    registerLibrary(runtime, options);
    form = &runtime.open(file);
    return *form;
  }

  rt::Object& page() const { return form->page(); }
  rt::Object& obj(std::string_view name) const { return form->get(name); }
  // An object of one folder: tab images and labels share their names across folders.
  rt::Object& in(std::string_view box, std::string_view name) const {
    rt::Object* o = obj(box).findInside(name);
    if (!o) throw std::runtime_error("no " + std::string(name) + " in " + std::string(box));
    return *o;
  }
  folder::FolderBox& folderBox(std::string_view box) const {
    return dynamic_cast<folder::FolderBox&>(*obj(box).behavior());
  }
  TestForm& formBehaviour() const { return dynamic_cast<TestForm&>(*form->root().behavior()); }
  std::optional<std::string> currentTabName() const { return formBehaviour().currentTabName(); }

  rt::Point pagePos(const rt::Object& o) const { return o.convertPointWithRespectTo(page(), {0, 0}); }
  rt::Point pagePos(std::string_view name) const { return pagePos(obj(name)); }

  // A press and release at `offset` from the object's top-left corner.
  void pressAt(const rt::Object& o, rt::Point offset) {
    runtime.pointerTo(form->position().origin() + o.formPosition() + offset);
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }
  void press(const rt::Object& o) { pressAt(o, {o.size().w / 2, o.size().h / 2}); }
  void press(std::string_view box, std::string_view name) { press(in(box, name)); }

  // The names of the last `n` objects on the page, bottom first.
  std::vector<std::string> topOfPage(std::size_t n) const {
    std::vector<std::string> names = childNames(page());
    names.erase(names.begin(), names.end() - static_cast<long>(std::min(n, names.size())));
    return names;
  }

  // Objects stay alive after their form closes until an event loop collects them, so a
  // test may look at where a close left them.
  Snapshot snapshot() const { return snapshotOf(*form); }
  static Snapshot snapshotOf(const rt::Form& f) {
    Snapshot s;
    collect(f.root(), s);
    return s;
  }
  static std::vector<std::string> childNames(const rt::Object& o) {
    std::vector<std::string> names;
    for (const auto& c : o.children()) names.push_back(c->name());
    return names;
  }
  static std::vector<std::string> changed(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> names;
    for (const auto& [name, state] : after)
      if (before.at(name) != state) names.push_back(name);
    return names;
  }

  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  testing_support::QueuedInput input{runtime};
  rt::Form* form = nullptr;

 private:
  static void collect(const rt::Object& o, Snapshot& s) {
    for (const auto& c : o.children()) {
      s[c->fullName()] = {c->rect(), c->visible(), c->font().bold};
      collect(*c, s);
    }
  }
};

}  // namespace foldertest
