#pragma once
// What assistive technology is shown of the runtime: a tree read from its state as the
// renderer reads it, one window per shown form, the help bubble, the open popup menu, the
// open message box and the status line, with the role, name, states and screen area of
// every object a person can see.
// It knows no form by name: kinds give roles, and a form library's accessible hints
// (rt::Accessible) say the rest. No ATK here, so that the rules are tested headless.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/geometry.h"

namespace rt {
class Form;
class Object;
class Runtime;
}  // namespace rt

namespace a11y {

enum class Role {
  Window,
  Alert,
  Panel,
  Label,
  Entry,
  PushButton,
  Image,
  PageTabList,
  PageTab,
  Calendar,
  Table,
  TableCell,
  ColumnHeader,
  RowHeader,
  Menu,
  MenuItem,
  StatusBar,
  ToolTip
};
const char* roleName(Role r);  // "window", "push button", ...

// A node's identity from one reading to the next: the form's serial and the object, the
// open menu's or box's generation with an item index, or the one status line or bubble.
struct Key {
  enum class Of { Form, Object, ColumnHeader, RowHeader, Menu, MenuItem, Box, BoxText, BoxButton, StatusLine, Bubble };
  Of of = Of::Form;
  std::uint64_t serial = 0;
  const void* thing = nullptr;
  int index = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

struct States {
  // Off while the object is shown dimmed and takes no press; a press through the bus
  // then does nothing and says so.
  bool enabled = true;
  bool focusable = false;
  bool focused = false;
  bool selectable = false;
  bool selected = false;
  bool editable = false;
  bool active = false;  // the window that takes keys
  friend bool operator==(const States&, const States&) = default;
};

// How a node's children form a table (a calendar's days): indices into its children.
struct Table {
  int rows = 0;
  int columns = 0;
  std::vector<int> cells;       // row by row, -1 for an empty place
  std::vector<int> headers;     // one per column, -1 for none
  std::vector<int> rowHeaders;  // one per row, -1 for none
  friend bool operator==(const Table&, const Table&) = default;
};

struct Node {
  Key key;
  Role role = Role::Panel;
  std::string name;
  std::string description;
  // A label's or an entry's content, which the text interface gives.
  std::string text;
  bool hasText = false;
  int caret = -1;  // byte offset into text; -1 for none
  States states;
  // Where it lies on the screen, in the runtime's screen twips.
  rt::Rect area;
  // A press works on it (a button, a day cell, a tab, a menu item).
  bool pressable = false;
  // The object it acts on (a date field's button, its field).
  std::optional<Key> controls;
  // Its object attributes: the library's, and "live" on what speaks as it changes.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::optional<Table> table;
  std::vector<Node> children;
};

// The title of a form's window, where the program titles its windows apart from its
// forms (calpick's picker window shows --title); unset: the form's own.
using WindowTitle = std::function<std::string(const rt::Form&)>;

// Reads the runtime's windows, back to front, each named as its window is titled. Keeps
// what it needs to tell one menu or message box from the next.
class TreeReader {
 public:
  // `windowTitle`: how the program titles the forms' windows; `statusLine`: the screen
  // shows the status line below the application area (the desktop's windows leave it out).
  explicit TreeReader(WindowTitle windowTitle = {}, bool statusLine = true)
      : windowTitle_(std::move(windowTitle)), statusLine_(statusLine) {}
  std::vector<Node> read(const rt::Runtime& runtime);
  // The serials the last reading gave the open menu and message box.
  std::uint64_t menuGeneration() const { return menuGeneration_; }
  std::uint64_t boxGeneration() const { return boxGeneration_; }

 private:
  Node formNode(const rt::Runtime& runtime, const rt::Form& f) const;

  WindowTitle windowTitle_;
  bool statusLine_;
  const void* lastMenu_ = nullptr;
  std::vector<std::string> lastMenuItems_;
  std::uint64_t menuGeneration_ = 0;
  const void* lastBox_ = nullptr;
  std::uint64_t boxGeneration_ = 0;
};

// The object a node of `Key::Of::Object` stands for, if it is still shown; nullptr once
// its form has closed or it has gone out of sight.
rt::Object* objectOf(const rt::Runtime& runtime, const Key& key);

}  // namespace a11y
