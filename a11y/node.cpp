/*
 * Shows a tree of nodes to screen readers as ATK objects, answering their questions from the
 * NodeData each object carries. makeNodeObject has interfacesOf work out a node's interfaces and
 * typeFor supply the GObject subtype with just those, then fills in the data; the children and the
 * parent link are left for the caller to set. Presses and edits change nothing here: they go to
 * the owner as requests under the node's key. Once an object is marked defunct, it reports that
 * state alone and its actions, edits, table and relations come out empty.
 */
#include "a11y/node.h"

#include <algorithm>
#include <array>
#include <string>

namespace a11y {
namespace {

// -- [SECTION] The instance ------------------------------------------------------------

struct DpNode {
  // Must stay first: GObject casts between the parent's pointer and this one.
  AtkObject parent;
  // Owned by the object. GObject hands out raw zeroed memory and runs no C++ constructor in it, so
  // the data is made with new in dp_node_init and deleted in nodeFinalize.
  NodeData* data;
};
struct DpNodeClass {
  AtkObjectClass parent;
};

// The base type implements no interface: each object is of a subtype with just the
// interfaces its node has (see typeFor), so that a panel claims no text and the
// application no place.
G_DEFINE_TYPE(DpNode, dp_node, ATK_TYPE_OBJECT)

NodeData& data(gpointer object) { return *reinterpret_cast<DpNode*>(object)->data; }
const Node& nodeOf(gpointer object) { return data(object).node; }

// Runs for the subtypes of typeFor too, as GObject initialises an instance from its base type
// down, so data() works as soon as g_object_new returns.
void dp_node_init(DpNode* self) { self->data = new NodeData(); }

void nodeFinalize(GObject* object) {
  NodeData* d = reinterpret_cast<DpNode*>(object)->data;
  // The node holds one reference to each child and gives it back here. The parent class comes
  // last, because it finishes off the object itself.
  for (AtkObject* c : d->children) g_object_unref(c);
  delete d;
  G_OBJECT_CLASS(dp_node_parent_class)->finalize(object);
}

// The string stays the node's: the pointer holds until the name changes or the object goes.
const gchar* nodeName(AtkObject* object) {
  const NodeData& d = data(object);
  return d.node.name.c_str();
}

const gchar* nodeDescription(AtkObject* object) { return data(object).node.description.c_str(); }

AtkRole nodeRole(AtkObject* object) {
  const NodeData& d = data(object);
  return d.application ? ATK_ROLE_APPLICATION : atkRole(d.node.role);
}

gint nodeChildCount(AtkObject* object) { return static_cast<gint>(data(object).children.size()); }

// The caller gets a new reference and has to drop it; an index out of range gives nullptr.
AtkObject* nodeChild(AtkObject* object, gint i) {
  const NodeData& d = data(object);
  if (i < 0 || i >= static_cast<gint>(d.children.size())) return nullptr;
  return ATK_OBJECT(g_object_ref(d.children[static_cast<std::size_t>(i)]));
}

gint nodeIndexInParent(AtkObject* object) {
  AtkObject* parent = object->accessible_parent;
  // A parent that is not one of these nodes has no NodeData to search, so it must be ruled out
  // before data() casts it.
  if (!parent || !G_TYPE_CHECK_INSTANCE_TYPE(parent, dp_node_get_type())) return -1;
  const auto& siblings = data(parent).children;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i] == object) return static_cast<gint>(i);
  return -1;
}

AtkStateSet* nodeStates(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  const NodeData& d = data(object);
  // A defunct object reports this one state, whatever its node still says.
  if (d.defunct) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (AtkStateType s : {ATK_STATE_VISIBLE, ATK_STATE_SHOWING}) atk_state_set_add_state(set, s);
  const States& st = d.node.states;
  // `enabled` stands for two ATK states, since ENABLED and SENSITIVE are separate there.
  const std::array<std::pair<bool, AtkStateType>, 8> flags{{{st.enabled, ATK_STATE_ENABLED},
                                                            {st.enabled, ATK_STATE_SENSITIVE},
                                                            {st.focusable, ATK_STATE_FOCUSABLE},
                                                            {st.focused, ATK_STATE_FOCUSED},
                                                            {st.selectable, ATK_STATE_SELECTABLE},
                                                            {st.selected, ATK_STATE_SELECTED},
                                                            {st.editable, ATK_STATE_EDITABLE},
                                                            {st.active, ATK_STATE_ACTIVE}}};
  for (const auto& [on, s] : flags)
    if (on) atk_state_set_add_state(set, s);
  if (d.node.role == Role::Entry) atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
  return set;
}

// Declared ahead because the class below needs its address, while its body needs helpers that come
// later.
AtkRelationSet* nodeRelations(AtkObject* object);

AtkAttributeSet* nodeAttributes(AtkObject* object) {
  // nullptr is GLib's empty list, so a node without attributes needs nothing more.
  AtkAttributeSet* set = nullptr;
  const NodeData& d = data(object);
  if (d.defunct) return set;
  for (const auto& [name, value] : d.node.attributes) {
    // The pair and both strings come from GLib's allocator, as the receiver frees the set with
    // atk_attribute_set_free.
    auto* a = g_new(AtkAttribute, 1);
    a->name = g_strdup(name.c_str());
    a->value = g_strdup(value.c_str());
    set = g_slist_append(set, a);
  }
  return set;
}

// The subtypes inherit these functions: typeFor registers them without a class initialiser of
// their own.
void dp_node_class_init(DpNodeClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = nodeFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = nodeName;
  atk->get_role = nodeRole;
  atk->get_description = nodeDescription;
  atk->get_n_children = nodeChildCount;
  atk->ref_child = nodeChild;
  atk->get_index_in_parent = nodeIndexInParent;
  atk->ref_state_set = nodeStates;
  atk->ref_relation_set = nodeRelations;
  atk->get_attributes = nodeAttributes;
}

// -- [SECTION] Component: where it lies ----------------------------------------------------

bool isNode(AtkObject* o) { return o && G_TYPE_CHECK_INSTANCE_TYPE(o, dp_node_get_type()); }

// The node's window: the nearest window above it, or itself.
AtkObject* windowOf(AtkObject* object) {
  // ATK_IS_WINDOW holds for types registered with the window interface, which interfacesOf gives
  // to windows and alerts. The climb stops at the first parent that is not a node; with no window
  // found the object itself comes back.
  for (AtkObject* o = object; isNode(o); o = o->accessible_parent)
    if (ATK_IS_WINDOW(o)) return o;
  return object;
}

// Starts from the place on the screen and takes off the origin of what `coords` names. A node at
// (120, 80) in a window at (100, 50) lies at (20, 30) in window coordinates.
rt::Rect extentsIn(AtkObject* object, AtkCoordType coords) {
  const NodeData& d = data(object);
  if (d.application) return {};
  rt::Rect r = d.owner->toScreen(d.node.area);
  AtkObject* relative = nullptr;
  if (coords == ATK_XY_WINDOW) relative = windowOf(object);
  if (coords == ATK_XY_PARENT) relative = object->accessible_parent;
  // An object is not measured against itself, so a window keeps its screen place under window
  // coordinates. The same goes for a parent that is the application, which has no place.
  if (relative && relative != object && G_TYPE_CHECK_INSTANCE_TYPE(relative, dp_node_get_type()) &&
      !data(relative).application) {
    const rt::Rect origin = d.owner->toScreen(data(relative).node.area);
    r.x -= origin.x;
    r.y -= origin.y;
  }
  return r;
}

void componentExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  const rt::Rect r = extentsIn(ATK_OBJECT(c), coords);
  // A caller may pass null for the values it does not want.
  if (x) *x = r.x;
  if (y) *y = r.y;
  if (w) *w = r.w;
  if (h) *h = r.h;
}

AtkLayer componentLayer(AtkComponent* c) {
  const Role role = nodeOf(c).role;
  if (role == Role::Menu || role == Role::MenuItem) return ATK_LAYER_POPUP;
  return role == Role::Window || role == Role::Alert ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

// The topmost child under the point; the stacking order puts it last.
AtkObject* componentAt(AtkComponent* c, gint x, gint y, AtkCoordType coords) {
  // Looks at direct children alone, measuring each in the same coordinates as the point. The one
  // hit is returned with a new reference.
  const auto& children = data(c).children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const rt::Rect r = extentsIn(*it, coords);
    if (r.contains({x, y})) return ATK_OBJECT(g_object_ref(*it));
  }
  return nullptr;
}

void nodeComponentInit(gpointer g, gpointer) {
  auto* iface = static_cast<AtkComponentIface*>(g);
  iface->get_extents = componentExtents;
  iface->get_layer = componentLayer;
  iface->ref_accessible_at_point = componentAt;
}

// -- [SECTION] Action: a press ---------------------------------------------------------------

constexpr char kClick[] = "click";

// The other action functions go through this count, so an object that is defunct or not pressable
// has no name, description or press either.
gint actionCount(AtkAction* a) { return nodeOf(a).pressable && !data(a).defunct ? 1 : 0; }
const gchar* actionName(AtkAction* a, gint i) { return i == 0 && actionCount(a) ? kClick : nullptr; }
const gchar* actionDescription(AtkAction* a, gint i) {
  return i == 0 && actionCount(a) ? "Presses it as a click does" : nullptr;
}

// A dimmed object keeps its action, so that a screen reader can say what it would do, but
// a press on it is refused, as the mouse's is.
gboolean actionDo(AtkAction* a, gint i) {
  if (i != 0 || !actionCount(a)) return FALSE;
  NodeData& d = data(a);
  if (!d.node.states.enabled) return FALSE;
  // TRUE says that the press was passed to the owner, not what came of it.
  d.owner->requestPress(d.node.key);
  return TRUE;
}

void nodeActionInit(gpointer g, gpointer) {
  auto* iface = static_cast<AtkActionIface*>(g);
  iface->get_n_actions = actionCount;
  iface->get_name = actionName;
  iface->get_localized_name = actionName;
  iface->get_description = actionDescription;
  iface->do_action = actionDo;
}

// -- [SECTION] Text: a label's or an entry's content, offsets in characters ---------------

const std::string& textOf(gpointer t) { return nodeOf(t).text; }

// Counts code points, not bytes: "é" is one character in two bytes. The text has to be valid UTF-8
// for this and the functions built on it.
gint charCount(const std::string& s) {
  return static_cast<gint>(g_utf8_strlen(s.c_str(), static_cast<gssize>(s.size())));
}

// Byte index of character `offset`, clamped to the text.
std::size_t byteAt(const std::string& s, gint offset) {
  // A negative offset means the end, as one past the text does. In "aé b", offset 2 is byte 3.
  const gint n = charCount(s);
  if (offset < 0 || offset > n) offset = n;
  return static_cast<std::size_t>(g_utf8_offset_to_pointer(s.c_str(), offset) - s.c_str());
}

// A negative `end` reaches to the end of the text, and a range that runs backwards gives "" rather
// than null. The caller frees the result with g_free.
gchar* slice(const std::string& s, gint start, gint end) {
  const std::size_t from = byteAt(s, start), to = end < 0 ? s.size() : byteAt(s, end);
  return g_strndup(s.c_str() + from, to > from ? to - from : 0);
}

gchar* textGet(AtkText* t, gint start, gint end) { return slice(textOf(t), start, end); }
gint textCount(AtkText* t) { return charCount(textOf(t)); }

// The node keeps the caret as a byte index while ATK wants characters: in "héllo", byte 3 is
// character 2. A negative caret reads as 0 and one past the text as its end.
gint textCaret(AtkText* t) {
  const Node& n = nodeOf(t);
  if (n.caret < 0) return 0;
  const std::size_t b = std::min(static_cast<std::size_t>(n.caret), n.text.size());
  return static_cast<gint>(g_utf8_strlen(n.text.c_str(), static_cast<gssize>(b)));
}

gunichar textCharAt(AtkText* t, gint offset) {
  const std::string& s = textOf(t);
  if (offset < 0 || offset >= charCount(s)) return 0;
  return g_utf8_get_char(s.c_str() + byteAt(s, offset));
}

// The stretch around `offset` that a granularity means: one character, the word (a run of
// non-spaces with the spaces after it), or the line.
gchar* stretchAt(const std::string& s, gint offset, AtkTextGranularity g, gint* start, gint* end) {
  const gint n = charCount(s);
  // Here a negative offset becomes the start, unlike in byteAt. An offset at the very end is
  // allowed and yields an empty character.
  offset = std::clamp(offset, 0, n);
  gint from = offset, to = offset;
  auto at = [&](gint i) { return g_utf8_get_char(s.c_str() + byteAt(s, i)); };
  switch (g) {
    case ATK_TEXT_GRANULARITY_CHAR: to = std::min(offset + 1, n); break;
    // In "one two", offset 1 gives "one ", from 0 to 4. Offset 3, the space itself, gives the
    // same, since the walk back goes through the word before it.
    case ATK_TEXT_GRANULARITY_WORD:
      while (from > 0 && !g_unichar_isspace(at(from - 1))) --from;
      while (to < n && !g_unichar_isspace(at(to))) ++to;
      while (to < n && g_unichar_isspace(at(to))) ++to;
      break;
    default:  // sentence, line and paragraph are the line here
      while (from > 0 && at(from - 1) != '\n') --from;
      while (to < n && at(to) != '\n') ++to;
      // The newline belongs to the line it ends: in "ab\ncd", offset 1 gives 0 to 3, and offset 3
      // gives 3 to 5.
      if (to < n) ++to;
      break;
  }
  if (start) *start = from;
  if (end) *end = to;
  return slice(s, from, to);
}

gchar* textStringAt(AtkText* t, gint offset, AtkTextGranularity g, gint* start, gint* end) {
  return stretchAt(textOf(t), offset, g, start, end);
}

// The older way of asking, by boundary, is mapped onto granularities. Word starts and word ends
// both mean the word as stretchAt cuts it, and what is not named here means the line.
gchar* textAtOffset(AtkText* t, gint offset, AtkTextBoundary b, gint* start, gint* end) {
  AtkTextGranularity g = ATK_TEXT_GRANULARITY_LINE;
  if (b == ATK_TEXT_BOUNDARY_CHAR) g = ATK_TEXT_GRANULARITY_CHAR;
  if (b == ATK_TEXT_BOUNDARY_WORD_START || b == ATK_TEXT_BOUNDARY_WORD_END) g = ATK_TEXT_GRANULARITY_WORD;
  return stretchAt(textOf(t), offset, g, start, end);
}

gint textSelections(AtkText*) { return 0; }

void nodeTextInit(gpointer g, gpointer) {
  auto* iface = static_cast<AtkTextIface*>(g);
  iface->get_text = textGet;
  iface->get_character_count = textCount;
  iface->get_caret_offset = textCaret;
  iface->get_character_at_offset = textCharAt;
  iface->get_string_at_offset = textStringAt;
  iface->get_text_at_offset = textAtOffset;
  iface->get_n_selections = textSelections;
}

// -- [SECTION] EditableText: a field's content, changed as typing would -----------------

void editableSetContents(AtkEditableText* e, const gchar* text) {
  // The node's text stays as it is; the owner is asked for the new content. A null text asks for
  // an empty field, and a dimmed or defunct one passes nothing on.
  NodeData& d = data(e);
  if (!d.defunct && d.node.states.enabled) d.owner->requestText(d.node.key, text ? text : "");
}

void editableInsert(AtkEditableText* e, const gchar* text, gint length, gint* position) {
  const std::string& s = textOf(e);
  // Without a position the text goes at the end.
  const std::size_t at = byteAt(s, position ? *position : charCount(s));
  // A negative length means that `text` runs to its NUL; otherwise the length counts bytes.
  const std::string part =
      length < 0 ? std::string(text ? text : "") : std::string(text, static_cast<std::size_t>(length));
  // The owner takes a field's whole content, so the change is made on a copy and sent as a full
  // replacement.
  std::string edited = s;
  edited.insert(at, part);
  // The position moves by characters, not bytes: inserting "né" at 2 leaves it at 4, though three
  // bytes went in.
  if (position) *position += charCount(part);
  editableSetContents(e, edited.c_str());
}

// Offsets are characters and a negative `end` means the end of the text. Deleting 1 to 3 in
// "héllo" removes bytes 1 to 4 and asks for "hlo".
void editableDelete(AtkEditableText* e, gint start, gint end) {
  const std::string& s = textOf(e);
  const std::size_t from = byteAt(s, start), to = end < 0 ? s.size() : byteAt(s, end);
  // An empty or backward range asks for nothing.
  if (to <= from) return;
  std::string edited = s;
  edited.erase(from, to - from);
  editableSetContents(e, edited.c_str());
}

void nodeEditableTextInit(gpointer g, gpointer) {
  auto* iface = static_cast<AtkEditableTextIface*>(g);
  iface->set_text_contents = editableSetContents;
  iface->insert_text = editableInsert;
  iface->delete_text = editableDelete;
}

// -- [SECTION] Selection: the selected day, tab or menu item among the descendants ------

// The selectable descendants of `o` that are selected, depth first.
void selectedBelow(AtkObject* o, std::vector<AtkObject*>& out) {
  // `o` itself is not counted. A selected node comes before its own descendants, which are
  // searched as well. The pointers collected carry no references.
  for (AtkObject* c : data(o).children) {
    if (data(c).node.states.selectable && data(c).node.states.selected) out.push_back(c);
    selectedBelow(c, out);
  }
}

gint selectionCount(AtkSelection* s) {
  std::vector<AtkObject*> selected;
  selectedBelow(ATK_OBJECT(s), selected);
  return static_cast<gint>(selected.size());
}

// `i` counts among the selected descendants in selectedBelow's order; it is not a child's index.
AtkObject* selectionRef(AtkSelection* s, gint i) {
  std::vector<AtkObject*> selected;
  selectedBelow(ATK_OBJECT(s), selected);
  if (i < 0 || i >= static_cast<gint>(selected.size())) return nullptr;
  return ATK_OBJECT(g_object_ref(selected[static_cast<std::size_t>(i)]));
}

// Here `i` is the index of a direct child, and deeper descendants do not count.
gboolean selectionIsChildSelected(AtkSelection* s, gint i) {
  const auto& children = data(s).children;
  if (i < 0 || i >= static_cast<gint>(children.size())) return FALSE;
  return data(children[static_cast<std::size_t>(i)]).node.states.selected;
}

// What is selected follows the keys and presses; the bus only reads it.
gboolean selectionRefused(AtkSelection*, gint) { return FALSE; }

void nodeSelectionInit(gpointer g, gpointer) {
  auto* iface = static_cast<AtkSelectionIface*>(g);
  iface->get_selection_count = selectionCount;
  iface->ref_selection = selectionRef;
  iface->is_child_selected = selectionIsChildSelected;
  iface->add_selection = selectionRefused;
  iface->remove_selection = selectionRefused;
}

// -- [SECTION] Table: a calendar's days by week and weekday -------------------------------

const Table* tableOf(gpointer t) {
  // The table functions get their table here, so a node without one and a defunct one give the
  // same empty answers. The pointer is into the node and is not to be kept.
  const std::optional<Table>& table = nodeOf(t).table;
  return table && !data(t).defunct ? &*table : nullptr;
}

// The child at `index` of the table's children, if there is one.
AtkObject* childAt(gpointer t, int index) {
  // Takes the -1 of tableIndexAt as no child, which spares its callers a check of their own.
  const auto& children = data(t).children;
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  return children[static_cast<std::size_t>(index)];
}

// `cells` holds child indices row by row and needs rows times columns entries. With 7 columns, row
// 2 and column 3 is entry 17, and what stands there is the child's index.
gint tableIndexAt(AtkTable* t, gint row, gint column) {
  const Table* table = tableOf(t);
  if (!table || row < 0 || row >= table->rows || column < 0 || column >= table->columns) return -1;
  return table->cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(table->columns) +
                      static_cast<std::size_t>(column)];
}

AtkObject* tableRefAt(AtkTable* t, gint row, gint column) {
  AtkObject* cell = childAt(t, tableIndexAt(t, row, column));
  return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
}

// Where the child at `index` lies in the grid, row by row; -1 for a child outside it.
gint placeOf(gpointer t, gint index) {
  // The way back from tableIndexAt: it searches the grid for a child's index and gives the entry's
  // place, not a row or a column.
  const Table* table = tableOf(t);
  if (!table || index < 0) return -1;
  const auto at = std::find(table->cells.begin(), table->cells.end(), index);
  return at == table->cells.end() ? -1 : static_cast<gint>(at - table->cells.begin());
}

gint tableRowAtIndex(AtkTable* t, gint index) {
  const gint place = placeOf(t, index);
  // A place of 0 or more means that the table was found, so tableOf is not null here. Place 17
  // with 7 columns is row 2, column 3.
  return place < 0 ? -1 : place / tableOf(t)->columns;
}

gint tableColumnAtIndex(AtkTable* t, gint index) {
  const gint place = placeOf(t, index);
  return place < 0 ? -1 : place % tableOf(t)->columns;
}

gint tableRows(AtkTable* t) { return tableOf(t) ? tableOf(t)->rows : 0; }
gint tableColumns(AtkTable* t) { return tableOf(t) ? tableOf(t)->columns : 0; }
// No cell is merged with another, so extents are 1 both ways.
gint tableExtent(AtkTable*, gint, gint) { return 1; }

AtkObject* headerObject(gpointer t, gint column) {
  const Table* table = tableOf(t);
  // Bounded by the column count, so `headers` must have an entry for each column.
  if (!table || column < 0 || column >= table->columns) return nullptr;
  return childAt(t, table->headers[static_cast<std::size_t>(column)]);
}

AtkObject* rowHeaderObject(gpointer t, gint row) {
  const Table* table = tableOf(t);
  // Bounded by the list's own length instead, so a table may name fewer row headers than it has
  // rows, or none.
  if (!table || row < 0 || row >= static_cast<gint>(table->rowHeaders.size())) return nullptr;
  return childAt(t, table->rowHeaders[static_cast<std::size_t>(row)]);
}

// Not new references: the table keeps them.
AtkObject* tableColumnHeader(AtkTable* t, gint column) { return headerObject(t, column); }
AtkObject* tableRowHeader(AtkTable* t, gint row) { return rowHeaderObject(t, row); }

const gchar* tableRowDescription(AtkTable* t, gint row) {
  AtkObject* header = rowHeaderObject(t, row);
  // The text is the header node's own name, not a copy.
  return header ? nodeName(header) : nullptr;
}

const gchar* tableColumnDescription(AtkTable* t, gint column) {
  AtkObject* header = headerObject(t, column);
  return header ? nodeName(header) : nullptr;
}

gboolean tableIsSelected(AtkTable* t, gint row, gint column) {
  AtkObject* cell = childAt(t, tableIndexAt(t, row, column));
  return cell && data(cell).node.states.selected;
}

void nodeTableInit(gpointer g, gpointer) {
  auto* iface = static_cast<AtkTableIface*>(g);
  iface->ref_at = tableRefAt;
  iface->get_index_at = tableIndexAt;
  iface->get_row_at_index = tableRowAtIndex;
  iface->get_column_at_index = tableColumnAtIndex;
  iface->get_n_rows = tableRows;
  iface->get_n_columns = tableColumns;
  iface->get_row_extent_at = tableExtent;
  iface->get_column_extent_at = tableExtent;
  iface->get_column_header = tableColumnHeader;
  iface->get_column_description = tableColumnDescription;
  iface->get_row_header = tableRowHeader;
  iface->get_row_description = tableRowDescription;
  iface->is_selected = tableIsSelected;
}

// A cell asks the table it lies in, its parent, where it is.
AtkObject* tableOfCell(AtkTableCell* c) {
  AtkObject* parent = ATK_OBJECT(c)->accessible_parent;
  // A cell may sit in a parent that is a node but no table, or one already defunct; neither can
  // place it.
  return isNode(parent) && tableOf(parent) ? parent : nullptr;
}

gboolean cellPosition(AtkTableCell* c, gint* row, gint* column) {
  AtkObject* table = tableOfCell(c);
  // Two steps: the cell's index among the table's children, then where the grid lists that index.
  // Headers are children too, so the two numbers can differ.
  const gint place = table ? placeOf(table, nodeIndexInParent(ATK_OBJECT(c))) : -1;
  // Returns before writing, so the caller's values are untouched on failure.
  if (place < 0) return FALSE;
  if (row) *row = place / tableOf(table)->columns;
  if (column) *column = place % tableOf(table)->columns;
  return TRUE;
}

gint cellSpan(AtkTableCell*) { return 1; }

gboolean cellRowColumnSpan(AtkTableCell* c, gint* row, gint* column, gint* rowSpan, gint* columnSpan) {
  if (!cellPosition(c, row, column)) return FALSE;
  if (rowSpan) *rowSpan = 1;
  if (columnSpan) *columnSpan = 1;
  return TRUE;
}

AtkObject* cellTable(AtkTableCell* c) {
  AtkObject* table = tableOfCell(c);
  return table ? ATK_OBJECT(g_object_ref(table)) : nullptr;
}

// One reference to each cell in the array, which drops them when it goes.
GPtrArray* cellColumnHeaders(AtkTableCell* c) {
  // A cell with no place or no header gives an empty array, not null.
  GPtrArray* headers = g_ptr_array_new_with_free_func(g_object_unref);
  gint row = 0, column = 0;
  if (cellPosition(c, &row, &column))
    if (AtkObject* header = headerObject(tableOfCell(c), column)) g_ptr_array_add(headers, g_object_ref(header));
  return headers;
}

GPtrArray* cellRowHeaders(AtkTableCell* c) {
  GPtrArray* headers = g_ptr_array_new_with_free_func(g_object_unref);
  gint row = 0, column = 0;
  if (cellPosition(c, &row, &column))
    if (AtkObject* header = rowHeaderObject(tableOfCell(c), row)) g_ptr_array_add(headers, g_object_ref(header));
  return headers;
}

void nodeTableCellInit(gpointer g, gpointer) {
  auto* iface = static_cast<AtkTableCellIface*>(g);
  iface->get_position = cellPosition;
  iface->get_row_span = cellSpan;
  iface->get_column_span = cellSpan;
  iface->get_row_column_span = cellRowColumnSpan;
  iface->get_table = cellTable;
  iface->get_column_header_cells = cellColumnHeaders;
  iface->get_row_header_cells = cellRowHeaders;
}

// -- [SECTION] Relations: a control and what it acts on ------------------------------------

// The object of `key` in the window of `from`.
AtkObject* findByKey(AtkObject* o, const Key& key) {
  // Tries the object itself first, then its descendants depth first; the first match wins if a key
  // occurs twice.
  if (data(o).node.key == key) return o;
  for (AtkObject* c : data(o).children)
    if (AtkObject* hit = findByKey(c, key)) return hit;
  return nullptr;
}

// The objects of the window of `o` whose node `controls` it.
void controllersOf(AtkObject* within, const Key& key, std::vector<AtkObject*>& out) {
  // Tests descendants only, so a window's own `controls` is not looked at.
  for (AtkObject* c : data(within).children) {
    const Node& n = data(c).node;
    if (n.controls && *n.controls == key) out.push_back(c);
    controllersOf(c, key, out);
  }
}

void addRelation(AtkRelationSet* set, AtkRelationType type, std::vector<AtkObject*>& targets) {
  // Without targets no relation is added, so its presence means that there is something at the
  // other end.
  if (targets.empty()) return;
  AtkRelation* r = atk_relation_new(targets.data(), static_cast<gint>(targets.size()), type);
  atk_relation_set_add(set, r);
  // The set took a reference of its own, so the one from atk_relation_new is dropped.
  g_object_unref(r);
}

AtkRelationSet* nodeRelations(AtkObject* object) {
  AtkRelationSet* set = atk_relation_set_new();
  const NodeData& d = data(object);
  AtkObject* window = windowOf(object);
  // windowOf gives the object back when it is a window or has none above it; either way there is
  // no window around it to search.
  if (d.defunct || d.application || window == object) return set;
  std::vector<AtkObject*> controlled;
  // A node names just what it controls. The other direction is found by searching the window for
  // nodes that name this one's key, so the two ends cannot disagree.
  if (d.node.controls)
    if (AtkObject* target = findByKey(window, *d.node.controls)) controlled.push_back(target);
  addRelation(set, ATK_RELATION_CONTROLLER_FOR, controlled);
  std::vector<AtkObject*> controllers;
  controllersOf(window, d.node.key, controllers);
  addRelation(set, ATK_RELATION_CONTROLLED_BY, controllers);
  return set;
}

// -- [SECTION] Types: one per set of interfaces -------------------------------------------

enum Interface : unsigned {
  // One bit each, so that a set of interfaces is a number from 0 to 255, which typeFor uses as its
  // index. A further bit needs a larger array there.
  ComponentInterface = 1,
  ActionInterface = 2,
  TextInterface = 4,
  EditableTextInterface = 8,
  SelectionInterface = 16,
  WindowInterface = 32,
  TableInterface = 64,
  TableCellInterface = 128,
};

// The window interface serves as a mark for ATK_IS_WINDOW and has no functions to fill in here.
void windowInit(gpointer, gpointer) {}

struct InterfaceSpec {
  Interface bit;
  // A function rather than its result, so that building the table calls nothing in ATK; typeFor
  // asks for the type when it needs it.
  GType (*type)();
  GInterfaceInitFunc init;
};
const std::array<InterfaceSpec, 8> kInterfaces{{
    {ComponentInterface, atk_component_get_type, nodeComponentInit},
    {ActionInterface, atk_action_get_type, nodeActionInit},
    {TextInterface, atk_text_get_type, nodeTextInit},
    {EditableTextInterface, atk_editable_text_get_type, nodeEditableTextInit},
    {SelectionInterface, atk_selection_get_type, nodeSelectionInit},
    {WindowInterface, atk_window_get_type, windowInit},
    {TableInterface, atk_table_get_type, nodeTableInit},
    {TableCellInterface, atk_table_cell_get_type, nodeTableCellInit},
}};

// The subtype of DpNode with the interfaces of `mask`, registered the first time it is asked for.
GType typeFor(unsigned mask) {
  // Kept for the whole run, since a static GType cannot be taken back and its name can be
  // registered once only. A pressable node without text has mask 1 + 2 = 3 and becomes "DpNode3".
  static std::array<GType, 256> types{};
  GType& t = types[mask];
  if (t) return t;
  const std::string name = "DpNode" + std::to_string(mask);
  // Interned because `name` goes at the end of this call. The sizes are DpNode's own, as the
  // subtypes add interfaces but no data.
  t = g_type_register_static_simple(dp_node_get_type(), g_intern_string(name.c_str()), sizeof(DpNodeClass), nullptr,
                                    sizeof(DpNode), nullptr, GTypeFlags{});
  for (const InterfaceSpec& i : kInterfaces)
    if (mask & i.bit) {
      // Interfaces are added before the type is handed out, so no object of it exists without
      // them.
      const GInterfaceInfo info{i.init, nullptr, nullptr};
      g_type_add_interface_static(t, i.type(), &info);
    }
  return t;
}

// Indexed by the value of Role, so the order must follow that enum's and a new role needs its
// entry at the same place.
constexpr std::array<AtkRole, 18> kAtkRoles{ATK_ROLE_WINDOW,
                                            ATK_ROLE_ALERT,
                                            ATK_ROLE_PANEL,
                                            ATK_ROLE_LABEL,
                                            ATK_ROLE_ENTRY,
                                            ATK_ROLE_PUSH_BUTTON,
                                            ATK_ROLE_IMAGE,
                                            ATK_ROLE_PAGE_TAB_LIST,
                                            ATK_ROLE_PAGE_TAB,
                                            ATK_ROLE_CALENDAR,
                                            ATK_ROLE_TABLE,
                                            ATK_ROLE_TABLE_CELL,
                                            ATK_ROLE_TABLE_COLUMN_HEADER,
                                            ATK_ROLE_TABLE_ROW_HEADER,
                                            ATK_ROLE_MENU,
                                            ATK_ROLE_MENU_ITEM,
                                            ATK_ROLE_STATUSBAR,
                                            ATK_ROLE_TOOL_TIP};

}  // namespace

AtkRole atkRole(Role role) { return kAtkRoles[static_cast<std::size_t>(role)]; }

NodeData& dataOf(AtkObject* object) { return data(object); }

// The mask decides the object's type for good, as a GObject keeps the type it was made with: a
// node that later needs other interfaces needs a new object. An entry with text that is not
// pressable gives 1 + 4 + 8 = 13.
unsigned interfacesOf(const Node& node) {
  unsigned mask = ComponentInterface;
  if (node.pressable) mask |= ActionInterface;
  if (node.hasText) mask |= TextInterface;
  if (node.role == Role::Entry) mask |= EditableTextInterface;
  if (node.role == Role::Calendar || node.role == Role::Menu || node.role == Role::PageTabList)
    mask |= SelectionInterface;
  if (node.role == Role::Window || node.role == Role::Alert) mask |= WindowInterface;
  // A table also gets the selection interface, through which its selected cell can be asked for.
  if (node.table) mask |= TableInterface | SelectionInterface;
  if (node.role == Role::TableCell) mask |= TableCellInterface;
  return mask;
}

AtkObject* makeNodeObject(const Node& node, NodeOwner& owner) {
  auto* object = ATK_OBJECT(g_object_new(typeFor(interfacesOf(node)), nullptr));
  NodeData& d = data(object);
  d.node = node;
  // The node is copied without its children, because those live as objects in the data's own list;
  // a second copy of the subtree would serve nothing here.
  d.node.children.clear();
  // Kept as a plain pointer, so the owner has to outlive the requests and the questions about
  // place made through this object.
  d.owner = &owner;
  atk_object_initialize(object, nullptr);
  return object;
}

AtkObject* makeApplicationObject(const std::string& name, NodeOwner& owner) {
  // The base type itself, which has no interfaces: the application has no place, text or action to
  // offer.
  auto* object = ATK_OBJECT(g_object_new(dp_node_get_type(), nullptr));
  NodeData& d = data(object);
  d.node.name = name;
  d.owner = &owner;
  // Overrides the role in nodeRole and keeps extentsIn from asking for a place.
  d.application = true;
  atk_object_initialize(object, nullptr);
  return object;
}

}  // namespace a11y
