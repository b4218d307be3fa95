// One node's ATK object, headless: the states a live and a dimmed button report, and
// whether their click is made or refused; the interfaces each kind of node has; a
// field's text changed through the bus; a button's relation to its field.

#include <atk/atk.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "a11y/node.h"

namespace {

// Stands in for the application: requests are recorded in order and not carried out, so a node's
// own data stays as the test set it. Areas come back unchanged, as if the window lay at the
// screen's origin.
class Presses final : public a11y::NodeOwner {
 public:
  rt::Rect toScreen(const rt::Rect& area) const override { return area; }
  void requestPress(const a11y::Key& key) override { asked.push_back(key); }
  void requestText(const a11y::Key& key, std::string text) override { texts.emplace_back(key, std::move(text)); }
  std::vector<a11y::Key> asked;
  std::vector<std::pair<a11y::Key, std::string>> texts;
};

// ATK hands over a new reference to the state set, so it is released here once the answer has been
// taken.
bool has(AtkObject* o, AtkStateType state) {
  AtkStateSet* set = atk_object_ref_state_set(o);
  const bool in = atk_state_set_contains_state(set, state);
  g_object_unref(set);
  return in;
}

TEST(NodeObject, ADimmedButtonIsNeitherEnabledNorSensitiveAndRefusesItsClick) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "live" : "dimmed");
    a11y::Node node;
    node.key = {a11y::Key::Of::Object, 1, &node, 0};
    node.role = a11y::Role::PushButton;
    node.name = "Next month";
    node.pressable = true;
    node.states.enabled = enabled;
    Presses owner;
    AtkObject* o = a11y::makeNodeObject(node, owner);
    EXPECT_EQ(has(o, ATK_STATE_ENABLED), enabled);
    EXPECT_EQ(has(o, ATK_STATE_SENSITIVE), enabled);
    EXPECT_TRUE(has(o, ATK_STATE_SHOWING)) << "dimmed, it is still shown";
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(o)), 1) << "the click stays listed";
    // The return value and the owner's record are both checked: a refused click must report FALSE
    // and also leave no request behind.
    EXPECT_EQ(atk_action_do_action(ATK_ACTION(o), 0), enabled ? TRUE : FALSE);
    EXPECT_EQ(owner.asked.size(), enabled ? 1u : 0u);
    g_object_unref(o);
  }
}

// A node with just what its role calls for. Keys made here differ only in `thing`, so nodes that
// share a tree are given different addresses; a node on its own can leave it null.
a11y::Node nodeOf(a11y::Role role, const void* thing = nullptr) {
  a11y::Node n;
  n.key = {a11y::Key::Of::Object, 1, thing, 0};
  n.role = role;
  n.pressable = role == a11y::Role::PushButton || role == a11y::Role::TableCell;
  n.hasText = role == a11y::Role::Label || role == a11y::Role::Entry;
  if (role == a11y::Role::Table) n.table = a11y::Table{};
  return n;
}

TEST(NodeObject, EachObjectHasTheInterfacesOfItsKindAndNoOthers) {
  struct Case {
    a11y::Role role;
    // The last two default to false, so most rows stop after `window`. They are filled by
    // position: the TableCell row has to write false for `table` before its true for `cell`.
    bool action, text, editable, selection, window, table = false, cell = false;
  };
  using R = a11y::Role;
  for (const Case& c :
       {Case{R::Panel, false, false, false, false, false}, Case{R::Label, false, true, false, false, false},
        Case{R::Entry, false, true, true, false, false}, Case{R::PushButton, true, false, false, false, false},
        Case{R::Calendar, false, false, false, true, false}, Case{R::Table, false, false, false, true, false, true},
        Case{R::TableCell, true, false, false, false, false, false, true},
        Case{R::ColumnHeader, false, false, false, false, false}, Case{R::RowHeader, false, false, false, false, false},
        Case{R::Window, false, false, false, false, true}}) {
    SCOPED_TRACE(a11y::roleName(c.role));
    Presses owner;
    AtkObject* o = a11y::makeNodeObject(nodeOf(c.role), owner);
    EXPECT_TRUE(ATK_IS_COMPONENT(o));
    EXPECT_EQ(ATK_IS_ACTION(o), c.action);
    EXPECT_EQ(ATK_IS_TEXT(o), c.text);
    EXPECT_EQ(ATK_IS_EDITABLE_TEXT(o), c.editable);
    EXPECT_EQ(ATK_IS_SELECTION(o), c.selection);
    EXPECT_EQ(ATK_IS_WINDOW(o), c.window);
    EXPECT_EQ(ATK_IS_TABLE(o), c.table);
    EXPECT_EQ(ATK_IS_TABLE_CELL(o), c.cell);
    g_object_unref(o);
  }
  Presses owner;
  AtkObject* app = a11y::makeApplicationObject("calshow", owner);
  EXPECT_FALSE(ATK_IS_COMPONENT(app) || ATK_IS_ACTION(app) || ATK_IS_TEXT(app)) << "the application has no place";
  g_object_unref(app);
}

TEST(NodeObject, AFieldEditedThroughTheBusAsksForItsWholeNewText) {
  a11y::Node node = nodeOf(a11y::Role::Entry);
  node.text = "12/1/2026";
  Presses owner;
  AtkObject* o = a11y::makeNodeObject(node, owner);
  // In and out: the insertion starts at this offset and leaves it after the new text, here 0 + 1 =
  // 1.
  gint at = 0;
  atk_editable_text_insert_text(ATK_EDITABLE_TEXT(o), "0", 1, &at);
  EXPECT_EQ(at, 1);
  // The owner only recorded the insertion, so this edit starts from the node's original text
  // again: removing offsets 0 to 3 from "12/1/2026" leaves "1/2026". Had the insertion been kept,
  // "/1/2026" would be left.
  atk_editable_text_delete_text(ATK_EDITABLE_TEXT(o), 0, 3);
  atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(o), "1/2/2027");
  ASSERT_EQ(owner.texts.size(), 3u);
  EXPECT_EQ(owner.texts[0].second, "012/1/2026");
  EXPECT_EQ(owner.texts[1].second, "1/2026");
  EXPECT_EQ(owner.texts[2].second, "1/2/2027");
  EXPECT_EQ(owner.texts[2].first, node.key);
  g_object_unref(o);
}

// The calendar's selection is the highlighted day among its cells, however deep they lie.
TEST(NodeObject, ACalendarsSelectionIsItsSelectedCell) {
  Presses owner;
  AtkObject* calendar = a11y::makeNodeObject(nodeOf(a11y::Role::Calendar), owner);
  // The owner's address serves only to give the grid a key other than the calendar's, whose
  // `thing` is null.
  AtkObject* grid = a11y::makeNodeObject(nodeOf(a11y::Role::Panel, &owner), owner);
  a11y::dataOf(calendar).children.push_back(grid);
  std::vector<int> days{1, 2, 3};
  // By reference, since each cell's key holds the address of its own element; a copy in the loop
  // would not give the cells lasting, distinct addresses.
  for (int& day : days) {
    a11y::Node cell = nodeOf(a11y::Role::TableCell, &day);
    cell.name = std::to_string(day);
    cell.states.selectable = true;
    cell.states.selected = day == 2;
    a11y::dataOf(grid).children.push_back(a11y::makeNodeObject(cell, owner));
  }
  ASSERT_EQ(atk_selection_get_selection_count(ATK_SELECTION(calendar)), 1);
  // Index 0 counts among the selected cells and not among the children, so it gives day 2, the
  // second cell. The call returns a new reference, released below.
  AtkObject* selected = atk_selection_ref_selection(ATK_SELECTION(calendar), 0);
  EXPECT_STREQ(atk_object_get_name(selected), "2");
  g_object_unref(selected);
  EXPECT_FALSE(atk_selection_add_selection(ATK_SELECTION(calendar), 0)) << "the bus only reads the selection";
  g_object_unref(calendar);
}

TEST(NodeObject, AButtonIsTheControllerOfTheFieldItFills) {
  Presses owner;
  // Only the addresses of these two are used, to tell the keys of field and button apart.
  int fieldThing = 0, buttonThing = 0;
  AtkObject* window = a11y::makeNodeObject(nodeOf(a11y::Role::Window), owner);
  AtkObject* field = a11y::makeNodeObject(nodeOf(a11y::Role::Entry, &fieldThing), owner);
  a11y::Node b = nodeOf(a11y::Role::PushButton, &buttonThing);
  // The button refers to its field by key and not by pointer, so the key is taken from the field's
  // object and set before the button's own object is made.
  b.controls = a11y::dataOf(field).node.key;
  AtkObject* button = a11y::makeNodeObject(b, owner);
  // The objects are joined both ways, parent and child list, before any relation is asked for: the
  // field's node says nothing of the button, so its side of the relation has to be found from the
  // button's.
  for (AtkObject* c : {field, button}) {
    atk_object_set_parent(c, window);
    a11y::dataOf(window).children.push_back(c);
  }
  // Gives the one target of a relation, or null if the relation is absent or has any other number
  // of targets. The pointer carries no reference of its own; it is good for comparing here because
  // the window's tree is still alive.
  auto target = [](AtkObject* o, AtkRelationType type) -> AtkObject* {
    AtkRelationSet* set = atk_object_ref_relation_set(o);
    AtkRelation* r = atk_relation_set_get_relation_by_type(set, type);
    AtkObject* t = r && atk_relation_get_target(r)->len == 1
                       ? ATK_OBJECT(g_ptr_array_index(atk_relation_get_target(r), 0))
                       : nullptr;
    g_object_unref(set);
    return t;
  };
  EXPECT_EQ(target(button, ATK_RELATION_CONTROLLER_FOR), field);
  EXPECT_EQ(target(field, ATK_RELATION_CONTROLLED_BY), button);
  // The relation has a direction: the field is controlled and must not also claim to control
  // something.
  EXPECT_EQ(target(field, ATK_RELATION_CONTROLLER_FOR), nullptr);
  g_object_unref(window);
}

}  // namespace
