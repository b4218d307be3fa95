#include "a11y/tree.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace a11y {
namespace {

constexpr std::array<const char*, 18> kRoleNames{
    "window",        "alert",     "panel",      "label",   "text",       "push button",         "image",
    "page tab list", "page tab",  "calendar",   "table",   "table cell", "table column header", "table row header",
    "menu",          "menu item", "status bar", "tool tip"};

// What a person hears of a text: its words, without the runs of spaces and the line
// breaks that only place them.
std::string spoken(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

Role roleOf(const rt::Object& o, const rt::Accessible* hint) {
  using H = rt::AccessibleRole;
  switch (hint ? hint->role : H::FromKind) {
    case H::Calendar: return Role::Calendar;
    case H::Table: return Role::Table;
    case H::TableCell: return Role::TableCell;
    case H::Button: return Role::PushButton;
    case H::PageTabList: return Role::PageTabList;
    case H::PageTab: return Role::PageTab;
    case H::FromKind:
    case H::Ignored: break;
  }
  switch (o.kind()) {
    case rt::Kind::Text: return Role::Label;
    case rt::Kind::Field: return Role::Entry;
    case rt::Kind::Button: return Role::PushButton;
    case rt::Kind::Bitmap: return Role::Image;
    default: return Role::Panel;
  }
}

// A button's own name is the text drawn on it.
std::string textInside(const rt::Object& o) {
  std::string out;
  for (const auto& c : o.children()) {
    if (!c->visible()) continue;
    std::string part = c->kind() == rt::Kind::Text ? spoken(c->text()) : textInside(*c);
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

std::string nameOf(const rt::Object& o, const rt::Accessible* hint, Role role) {
  if (hint && !hint->name.empty()) return hint->name;
  switch (role) {
    case Role::Label:
    case Role::TableCell:
    case Role::PageTab: return spoken(o.text());
    case Role::PushButton: return o.kind() == rt::Kind::Text ? spoken(o.text()) : textInside(o);
    default: return {};
  }
}

// Whether the form's keys reach its objects now: it is the active form and no menu or
// box has the keys.
bool formHasKeys(const rt::Runtime& runtime, const rt::Form& f) {
  return runtime.activeForm() == &f && !runtime.openMenu() && !runtime.openMessageBox();
}

// The place of `of` among `n`'s children; -1 when it is not shown.
int childIndex(const Node& n, const rt::Object* of) {
  for (std::size_t i = 0; i < n.children.size(); ++i)
    if (n.children[i].key.thing == of) return static_cast<int>(i);
  return -1;
}

// Lays `grid` over `n`'s children, adding a heading node above each column. A heading's
// place is the part of the text it is drawn in that lies over its column.
void addTable(Node& n, const rt::Object& o, const rt::AccessibleGrid& grid, const rt::Rect& shownArea) {
  Table t;
  t.columns = grid.columns;
  int last = -1;
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    t.cells.push_back(childIndex(n, grid.cells[i]));
    if (t.cells.back() >= 0) last = static_cast<int>(i);
  }
  t.rows = last < 0 ? 0 : last / t.columns + 1;
  t.cells.resize(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.columns), -1);
  for (int c = 0; c < t.columns; ++c) {
    t.headers.push_back(-1);
    if (static_cast<std::size_t>(c) >= grid.headings.size()) continue;
    const rt::AccessibleGrid::Heading& h = grid.headings[static_cast<std::size_t>(c)];
    if (!h.drawnBy || !h.drawnBy->shown() || static_cast<std::size_t>(c) >= grid.cells.size()) continue;
    const rt::Rect text = h.drawnBy->screenRect(), column = grid.cells[static_cast<std::size_t>(c)]->screenRect();
    const rt::Rect area = rt::Rect{column.x, text.y, column.w, text.h}.intersected(text).intersected(shownArea);
    if (area.empty()) continue;
    Node header;
    header.key = {Key::Of::ColumnHeader, o.form().serial(), &o, c};
    header.role = Role::ColumnHeader;
    header.name = spoken(h.name);
    header.area = area;
    t.headers.back() = static_cast<int>(n.children.size());
    n.children.push_back(std::move(header));
  }
  // A row's heading is the text it is drawn in, beside the row.
  for (int r = 0; r < t.rows; ++r) {
    t.rowHeaders.push_back(-1);
    if (static_cast<std::size_t>(r) >= grid.rowHeadings.size()) continue;
    const rt::AccessibleGrid::Heading& h = grid.rowHeadings[static_cast<std::size_t>(r)];
    if (!h.drawnBy || !h.drawnBy->shown()) continue;
    const rt::Rect area = h.drawnBy->screenRect().intersected(shownArea);
    if (area.empty()) continue;
    Node header;
    header.key = {Key::Of::RowHeader, o.form().serial(), &o, r};
    header.role = Role::RowHeader;
    header.name = spoken(h.name);
    header.area = area;
    t.rowHeaders.back() = static_cast<int>(n.children.size());
    n.children.push_back(std::move(header));
  }
  n.table = std::move(t);
}

// `shownArea` is the application area: nothing outside it is drawn.
void addObject(std::vector<Node>& out, const rt::Object& o, bool keys, const rt::Rect& shownArea) {
  const rt::Accessible* hint = o.accessible();
  if (!o.visible() || o.kind() == rt::Kind::Line) return;
  if (hint && hint->role == rt::AccessibleRole::Ignored) return;
  const rt::Rect area = o.screenRect().intersected(shownArea);
  if (area.empty()) return;
  Node n;
  n.key = {Key::Of::Object, o.form().serial(), &o, 0};
  n.role = roleOf(o, hint);
  n.name = nameOf(o, hint, n.role);
  n.area = area;
  // A day cell is said by its name, the full date: a screen reader would read its text,
  // the day's number alone, before the name.
  if ((o.kind() == rt::Kind::Text || o.kind() == rt::Kind::Field) && n.role != Role::TableCell) {
    n.hasText = true;
    n.text = o.text();
  }
  const bool takesKeys = hint && hint->takesKeys;
  const rt::Object* focus = o.form().focus();
  n.states.enabled = !hint || hint->enabled;
  n.states.focusable = o.tabStop() || takesKeys;
  n.states.focused = keys && (focus == &o || (!focus && takesKeys));
  n.states.selectable = n.role == Role::TableCell || n.role == Role::PageTab;
  n.states.selected = hint && hint->selected;
  n.states.editable = n.role == Role::Entry;
  if (n.role == Role::Entry && focus == &o) n.caret = static_cast<int>(o.caret());
  n.pressable = n.role == Role::PushButton || n.role == Role::TableCell || n.role == Role::PageTab;
  if (hint && hint->controls) n.controls = Key{Key::Of::Object, o.form().serial(), hint->controls, 0};
  if (hint) n.attributes = hint->attributes;
  if (hint) n.description = spoken(hint->description);
  for (const auto& c : o.children()) addObject(n.children, *c, keys, shownArea);
  if (hint && hint->grid.columns > 0) addTable(n, o, hint->grid, shownArea);
  out.push_back(std::move(n));
}

bool anyFocused(const std::vector<Node>& nodes) {
  return std::any_of(nodes.begin(), nodes.end(),
                     [](const Node& n) { return n.states.focused || anyFocused(n.children); });
}

// A text of the runtime's own (the status line, the bubble) as one node with its text.
Node textNode(Key key, Role role, const std::string& text, const rt::Rect& area) {
  Node n;
  n.key = key;
  n.role = role;
  n.name = spoken(text);
  n.text = text;
  n.hasText = true;
  n.area = area;
  return n;
}

// The room the bubble is painted in, cut to the image it is painted into.
rt::Rect bubbleArea(const rt::Runtime& runtime, bool statusLine) {
  rt::Rect image = runtime.application();
  if (statusLine) image.h += rt::Runtime::StatusLineHeight;
  return runtime.bubbleRoom().intersected(image);
}

}  // namespace

Node TreeReader::formNode(const rt::Runtime& runtime, const rt::Form& f) const {
  Node w;
  w.key = {Key::Of::Form, f.serial(), &f, 0};
  w.role = Role::Window;
  // A form that shows no title bar is said by the name its library gives it, if any.
  const rt::Accessible* hint = f.root().accessible();
  const bool named = !f.hasTitleBar() && hint && !hint->name.empty();
  w.name = windowTitle_ ? windowTitle_(f) : named ? hint->name : f.title();
  if (hint) w.description = spoken(hint->description);
  w.area = f.windowRect().intersected(runtime.application());
  w.states.active = runtime.activeForm() == &f;
  const bool keys = formHasKeys(runtime, f);
  for (const auto& c : f.page().children()) addObject(w.children, *c, keys, runtime.application());
  // A form whose keys go to no object of its own (the help form, the demo before the
  // first Tab) is itself what has the focus, so that a screen reader has something to say.
  w.states.focusable = true;
  w.states.focused = keys && !anyFocused(w.children);
  return w;
}

const char* roleName(Role r) { return kRoleNames[static_cast<std::size_t>(r)]; }

std::vector<Node> TreeReader::read(const rt::Runtime& runtime) {
  std::vector<Node> windows;
  for (const rt::Form* f : runtime.forms())
    if (f->visible()) windows.push_back(formNode(runtime, *f));

  // Shown while the runtime has text for it, over the forms and under a menu or box.
  if (!runtime.bubble().empty())
    if (const rt::Rect area = bubbleArea(runtime, statusLine_); !area.empty())
      windows.push_back(textNode({Key::Of::Bubble}, Role::ToolTip, runtime.bubble(), area));

  const rt::PopupMenu* menu = runtime.openMenu();
  if (menu && (menu != lastMenu_ || menu->items != lastMenuItems_)) ++menuGeneration_;
  lastMenu_ = menu;
  lastMenuItems_ = menu ? menu->items : std::vector<std::string>{};
  if (menu) {
    Node w;
    w.key = {Key::Of::Menu, menuGeneration_, nullptr, 0};
    w.role = Role::Window;
    w.area = menu->rect;
    w.states.active = !runtime.openMessageBox();
    Node list;
    list.key = {Key::Of::Menu, menuGeneration_, nullptr, 1};
    list.role = Role::Menu;
    list.area = menu->rect;
    list.states.focused = w.states.active && menu->highlighted < 0;
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
      Node item;
      item.key = {Key::Of::MenuItem, menuGeneration_, nullptr, i};
      item.role = Role::MenuItem;
      item.name = spoken(menu->items[static_cast<std::size_t>(i)]);
      item.area = menu->itemRect(i);
      item.states.selectable = true;
      item.states.selected = menu->highlighted == i;
      item.states.focused = w.states.active && menu->highlighted == i;
      item.pressable = true;
      list.children.push_back(std::move(item));
    }
    w.children.push_back(std::move(list));
    windows.push_back(std::move(w));
  }

  const rt::MessageBox* box = runtime.openMessageBox();
  if (box && box != lastBox_) ++boxGeneration_;
  lastBox_ = box;
  if (box) {
    Node w;
    w.key = {Key::Of::Box, boxGeneration_, nullptr, 0};
    w.role = Role::Alert;
    w.name = box->title;
    w.area = box->rect;
    w.states.active = true;
    Node text;
    text.key = {Key::Of::BoxText, boxGeneration_, nullptr, 0};
    text.role = Role::Label;
    text.name = spoken(box->text);
    text.text = box->text;
    text.hasText = true;
    text.area = box->rect;
    Node ok;
    ok.key = {Key::Of::BoxButton, boxGeneration_, nullptr, 0};
    ok.role = Role::PushButton;
    ok.name = "OK";
    ok.area = box->okRect;
    ok.states.focusable = ok.states.focused = true;
    ok.pressable = true;
    w.children.push_back(std::move(text));
    w.children.push_back(std::move(ok));
    windows.push_back(std::move(w));
  }

  // Always there where it is shown, empty or not.
  if (statusLine_) {
    const rt::Rect app = runtime.application();
    Node line = textNode({Key::Of::StatusLine}, Role::StatusBar, runtime.status(),
                         {app.x, app.bottom(), app.w, rt::Runtime::StatusLineHeight});
    // A live region: a screen reader says a new message (a date the field cannot read)
    // without the focus going there, after what it is saying.
    line.attributes = {
        {"live", "polite"}, {"container-live", "polite"}, {"atomic", "true"}, {"container-atomic", "true"}};
    windows.push_back(std::move(line));
  }
  return windows;
}

rt::Object* objectOf(const rt::Runtime& runtime, const Key& key) {
  if (key.of != Key::Of::Object) return nullptr;
  rt::Form* f = runtime.formBySerial(key.serial);
  if (!f || !f->isOpen()) return nullptr;
  // The pointer is only compared until it is found in the form's tree: the object it
  // named may be gone, and its memory another object's.
  std::function<rt::Object*(rt::Object&)> find = [&](rt::Object& o) -> rt::Object* {
    if (&o == key.thing) return &o;
    for (const auto& c : o.children())
      if (rt::Object* hit = find(*c)) return hit;
    return nullptr;
  };
  rt::Object* o = find(f->root());
  return o && o->shown() ? o : nullptr;
}

}  // namespace a11y
