// The bridge module: the runtime's tree as ATK objects on the AT-SPI bridge. Each time the
// event loop is about to wait, the tree is read anew and compared with the last reading;
// what changed becomes the events a screen reader speaks (focus, selection, names, text,
// windows shown and hidden). Requests from the bus are answered from the last reading;
// a press asked for is made afterwards, as input, never in the middle of a request.

#include <atk-bridge.h>
#include <atk/atk.h>

#include <algorithm>
#include <array>
#include <deque>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>

#include "a11y/bridge.h"
#include "a11y/bus.h"
#include "a11y/node.h"
#include "a11y/tree.h"
#include "runtime/form.h"
#include "runtime/runtime.h"
#include "runtime/screen.h"
#include "solvane/version.h"

namespace a11y {
namespace {

// [SECTION] What ATK asks of the toolkit. Its callbacks carry no data, so the root and the
// log sink are the module's own, set once by the one bridge a process has.

AtkObject* theRoot = nullptr;

AtkObject* utilRoot() { return theRoot; }
const gchar* utilToolkitName() { return "Solvane"; }
const gchar* utilToolkitVersion() { return SOLVANE_VERSION; }

// Who hears the keys before the forms: the AT-SPI bridge, which asks the screen reader
// whether it takes each one.
struct KeyListener {
  guint id;
  AtkKeySnoopFunc listen;
  gpointer data;
};
std::vector<KeyListener> theKeyListeners;
guint theLastKeyListener = 0;

guint utilAddKeyListener(AtkKeySnoopFunc listen, gpointer data) {
  theKeyListeners.push_back({++theLastKeyListener, listen, data});
  return theLastKeyListener;
}

void utilRemoveKeyListener(guint id) {
  std::erase_if(theKeyListeners, [id](const KeyListener& l) { return l.id == id; });
}

// True when a listener takes the key. Each one hears it, as ATK's own dispatch does.
bool keyTaken(const rt::KeyStroke& k) {
  AtkKeyEventStruct event{};
  event.type = k.pressed ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
  event.state = k.state;
  event.keyval = k.keysym;
  event.length = static_cast<gint>(k.text.size());
  event.string = const_cast<gchar*>(k.text.c_str());
  event.keycode = static_cast<guint16>(k.keycode);
  event.timestamp = k.time;
  bool taken = false;
  // A copy: a listener may remove itself while it hears the key.
  for (const KeyListener& l : std::vector<KeyListener>(theKeyListeners)) taken = l.listen(&event, l.data) != 0 || taken;
  return taken;
}

void installUtil() {
  auto* klass = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
  klass->get_root = utilRoot;
  klass->get_toolkit_name = utilToolkitName;
  klass->get_toolkit_version = utilToolkitVersion;
  klass->add_key_event_listener = utilAddKeyListener;
  klass->remove_key_event_listener = utilRemoveKeyListener;
}

// The libraries' messages: kept as the reason when the bridge fails, printed only when
// asked for, so that a run without the bus stays silent.
struct LogSink {
  bool verbose = false;
  std::string application;
  std::string last;
};
LogSink theLog;

void logMessage(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
  theLog.last = std::string(domain ? domain : "glib") + ": " + (message ? message : "");
  if (theLog.verbose) std::cerr << theLog.application << ": accessibility: " << theLog.last << std::endl;
}

// [SECTION] The bridge

class AtSpiBridge final : public Bridge, public rt::Attendant, public NodeOwner {
 public:
  AtSpiBridge(rt::Runtime& runtime, Setup setup)
      : runtime_(runtime), setup_(std::move(setup)), reader_(setup_.windowTitle, setup_.statusLine) {
    root_ = makeApplicationObject(setup_.application, *this);
  }

  ~AtSpiBridge() override {
    if (started_) {
      runtime_.setAttendant(nullptr);
      atk_bridge_adaptor_cleanup();
    }
    if (focused_) g_object_unref(focused_);
    retire(root_);
    theRoot = nullptr;
    g_object_unref(root_);
  }

  bool start(std::string& whyNot) {
    if (!findAccessibilityBus(setup_.rootWindow, whyNot)) return false;
    theRoot = root_;
    installUtil();
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
      whyNot = theLog.last.empty() ? "the AT-SPI bridge cannot reach the accessibility bus" : theLog.last;
      return false;
    }
    started_ = true;
    startedAt_ = runtime_.clock().now();
    runtime_.setAttendant(this);
    sync();
    return true;
  }

  // -- rt::Attendant ----------------------------------------------------------------------
  bool serve(rt::Runtime&) override {
    sync();
    // What the bus has for us now, never waiting for more.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {}
    if (!announced_ && runtime_.clock().now() >= startedAt_ + AnnounceAfter) announce();
    watchNext();
    if (!texts_.empty()) {
      auto [key, text] = std::move(texts_.front());
      texts_.pop_front();
      write(key, std::move(text));
      return true;
    }
    if (presses_.empty()) return false;
    const Key key = presses_.front();
    presses_.pop_front();
    press(key);
    return true;
  }
  std::vector<int> descriptors() const override { return descriptors_; }
  bool takesKeyStroke(const rt::KeyStroke& stroke) override {
    // What the screen reader asks about while it decides is answered from a reading
    // that has every change before this key.
    sync();
    return keyTaken(stroke);
  }
  std::optional<rt::Millis> timeout(bool watchingDescriptors) const override {
    if (!watchingDescriptors) return PollPeriod;
    std::optional<rt::Millis> wake;
    if (glibTimeout_ >= 0) wake = glibTimeout_;
    if (!announced_) wake = std::min<rt::Millis>(wake.value_or(AnnounceAfter), AnnounceAfter);
    return wake;
  }

  // -- NodeOwner ----------------------------------------------------------------------------
  rt::Rect toScreen(const rt::Rect& area) const override { return setup_.toScreen(area); }
  void requestPress(const Key& key) override { presses_.push_back(key); }
  void requestText(const Key& key, std::string text) override { texts_.emplace_back(key, std::move(text)); }

 private:
  // An input source that cannot watch the bus answers it this often: a screen reader asks
  // many questions in a row, each waiting for its answer.
  static constexpr rt::Millis PollPeriod = 2;
  // Long past the registry's answer to the bridge, even on a loaded machine, and still
  // before a person expects to hear the window.
  static constexpr rt::Millis AnnounceAfter = 300;

  // GLib's side of a wait that someone else does: what its sources wait on and for how
  // long, then the check that nothing is ready yet (dispatched at the next service).
  void watchNext() {
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return;
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    std::vector<GPollFD> fds(8);
    gint wanted = 0;
    while ((wanted = g_main_context_query(context, priority, &glibTimeout_, fds.data(),
                                          static_cast<gint>(fds.size()))) > static_cast<gint>(fds.size()))
      fds.resize(static_cast<std::size_t>(wanted));
    fds.resize(static_cast<std::size_t>(wanted));
    descriptors_.clear();
    for (const GPollFD& f : fds)
      if (f.events & G_IO_IN) descriptors_.push_back(f.fd);
    if (g_main_context_check(context, priority, fds.data(), wanted)) g_main_context_dispatch(context);
    g_main_context_release(context);
  }

  void sync() {
    std::vector<Node> windows = reader_.read(runtime_);
    reconcile(root_, windows);
    std::vector<AtkObject*> activated = std::move(activated_);
    for (AtkObject* w : activated) {
      g_signal_emit_by_name(w, "activate");
      g_object_unref(w);
    }
    moveFocus(findFocused(root_));
    // A screen reader drops a caret move on what it does not yet know as focused.
    std::vector<std::pair<AtkObject*, gint>> carets = std::move(carets_);
    for (auto& [o, offset] : carets) {
      if (!dataOf(o).defunct) g_signal_emit_by_name(o, "text-caret-moved", offset);
      g_object_unref(o);
    }
  }

  // What was shown before the bridge started, said again once screen readers know the
  // application: events sent while the registry is still taking it in reach no one.
  void announce() {
    announced_ = true;
    for (AtkObject* w : dataOf(root_).children)
      if (isWindow(dataOf(w).node) && dataOf(w).node.states.active) g_signal_emit_by_name(w, "activate");
    if (focused_) atk_object_notify_state_change(focused_, ATK_STATE_FOCUSED, TRUE);
  }

  void moveFocus(AtkObject* focused) {
    if (focused == focused_) return;
    if (focused_ && !dataOf(focused_).defunct) atk_object_notify_state_change(focused_, ATK_STATE_FOCUSED, FALSE);
    if (focused_) g_object_unref(focused_);
    focused_ = focused ? ATK_OBJECT(g_object_ref(focused)) : nullptr;
    if (focused_) atk_object_notify_state_change(focused_, ATK_STATE_FOCUSED, TRUE);
  }

  static AtkObject* findFocused(AtkObject* o) {
    NodeData& d = dataOf(o);
    if (!d.application && d.node.states.focused) return o;
    for (AtkObject* c : d.children)
      if (AtkObject* f = findFocused(c)) return f;
    return nullptr;
  }

  static bool isWindow(const Node& n) { return n.role == Role::Window || n.role == Role::Alert; }
  // A tool tip is spoken as it shows, as a screen reader expects of one.
  static void showing(AtkObject* o, bool shown) {
    if (dataOf(o).node.role == Role::ToolTip) atk_object_notify_state_change(o, ATK_STATE_SHOWING, shown);
  }

  // Brings `parent`'s children in line with `fresh`: objects of the same key are kept and
  // updated, the others made and dropped, each with its event.
  void reconcile(AtkObject* parent, std::vector<Node>& fresh) {
    NodeData& pd = dataOf(parent);
    std::vector<AtkObject*> old = pd.children;
    std::vector<AtkObject*> now;
    std::vector<std::size_t> added;
    // A window going is deactivated before the one taking its place is activated.
    for (AtkObject* o : old) {
      Node& gone = dataOf(o).node;
      const bool stays = std::any_of(fresh.begin(), fresh.end(), [&](const Node& n) { return n.key == gone.key; });
      if (!stays && isWindow(gone) && gone.states.active) {
        gone.states.active = false;
        g_signal_emit_by_name(o, "deactivate");
      }
    }
    for (Node& n : fresh) {
      auto same = std::find_if(old.begin(), old.end(), [&](AtkObject* o) {
        return o && dataOf(o).node.key == n.key && interfacesOf(dataOf(o).node) == interfacesOf(n);
      });
      if (same != old.end()) {
        now.push_back(*same);
        *same = nullptr;
        update(now.back(), n);
      } else {
        AtkObject* made = makeNodeObject(n, *this);
        atk_object_set_parent(made, parent);
        now.push_back(made);
        added.push_back(now.size() - 1);
        std::vector<Node> children = std::move(n.children);
        reconcile(made, children);
      }
    }
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (!old[i]) continue;
      showing(old[i], false);
      if (focused_ && isInside(focused_, old[i])) moveFocus(nullptr);
      pd.children.erase(std::find(pd.children.begin(), pd.children.end(), old[i]));
      g_signal_emit_by_name(parent, "children-changed::remove", static_cast<guint>(i), old[i]);
      if (isWindow(dataOf(old[i]).node)) g_signal_emit_by_name(old[i], "destroy");
      retire(old[i]);
      g_object_unref(old[i]);
    }
    pd.children = now;
    for (std::size_t i : added) {
      g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(i), now[i]);
      const Node& shown = dataOf(now[i]).node;
      if (isWindow(shown)) g_signal_emit_by_name(now[i], "create");
      if (isWindow(shown) && shown.states.active) activated_.push_back(ATK_OBJECT(g_object_ref(now[i])));
      showing(now[i], true);
      // A cell shown already selected (the 31st, reached from a shorter month) is as much a
      // new selection as one that turns selected.
      if (shown.states.selectable && shown.states.selected && !dataOf(parent).application) {
        atk_object_notify_state_change(now[i], ATK_STATE_SELECTED, TRUE);
        selectionMoved(now[i]);
      }
    }
  }

  // `o` has become the selected one of the containers above whose selection it is part of:
  // a day cell of its table and its calendar, a menu item of its menu, a tab of its list.
  static void selectionMoved(AtkObject* o) {
    for (AtkObject* p = o->accessible_parent; p && p != theRoot; p = p->accessible_parent)
      if (ATK_IS_SELECTION(p)) {
        g_signal_emit_by_name(p, "selection-changed");
        g_signal_emit_by_name(p, "active-descendant-changed", o);
      }
  }

  void update(AtkObject* o, Node& fresh) {
    NodeData& d = dataOf(o);
    Node old = std::move(d.node);
    std::vector<Node> children = std::move(fresh.children);
    d.node = std::move(fresh);
    const Node& n = d.node;
    if (n.name != old.name) g_object_notify(G_OBJECT(o), "accessible-name");
    if (n.description != old.description) g_object_notify(G_OBJECT(o), "accessible-description");
    if (n.text != old.text) {
      if (!old.text.empty())
        g_signal_emit_by_name(o, "text-remove", 0, static_cast<gint>(g_utf8_strlen(old.text.c_str(), -1)),
                              old.text.c_str());
      if (!n.text.empty())
        g_signal_emit_by_name(o, "text-insert", 0, static_cast<gint>(g_utf8_strlen(n.text.c_str(), -1)),
                              n.text.c_str());
    }
    if (n.caret != old.caret && n.caret >= 0)
      carets_.emplace_back(ATK_OBJECT(g_object_ref(o)), atk_text_get_caret_offset(ATK_TEXT(o)));
    const std::array<std::tuple<bool, bool, AtkStateType>, 7> flags{{
        {n.states.enabled, old.states.enabled, ATK_STATE_ENABLED},
        {n.states.enabled, old.states.enabled, ATK_STATE_SENSITIVE},
        {n.states.focusable, old.states.focusable, ATK_STATE_FOCUSABLE},
        {n.states.selectable, old.states.selectable, ATK_STATE_SELECTABLE},
        {n.states.selected, old.states.selected, ATK_STATE_SELECTED},
        {n.states.editable, old.states.editable, ATK_STATE_EDITABLE},
        {n.states.active, old.states.active, ATK_STATE_ACTIVE},
    }};
    for (const auto& [now, before, state] : flags)
      if (now != before) atk_object_notify_state_change(o, state, now);
    if (n.states.selected && !old.states.selected) selectionMoved(o);
    if (isWindow(n) && n.states.active && !old.states.active) activated_.push_back(ATK_OBJECT(g_object_ref(o)));
    if (isWindow(n) && !n.states.active && old.states.active) g_signal_emit_by_name(o, "deactivate");
    reconcile(o, children);
  }

  static bool isInside(AtkObject* o, AtkObject* container) {
    for (; o; o = o->accessible_parent)
      if (o == container) return true;
    return false;
  }

  // Marks `o` and everything below it gone: assistive technology may still hold them.
  static void retire(AtkObject* o) {
    NodeData& d = dataOf(o);
    d.defunct = true;
    for (AtkObject* c : d.children) retire(c);
  }

  // A field's new content from the bus, with the caret at its end; text past what the
  // field holds is refused as typing it would be.
  void write(const Key& key, std::string text) {
    rt::Object* o = objectOf(runtime_, key);
    if (!o || o->kind() != rt::Kind::Field || text.size() > o->maxTextBytes()) return;
    const std::size_t end = text.size();
    o->setText(std::move(text));
    o->setCaret(end);
  }

  // A press as the mouse makes it, at the middle of what the key names.
  void press(const Key& key) {
    std::optional<rt::Rect> area;
    if (rt::Object* o = objectOf(runtime_, key)) area = o->screenRect();
    const rt::PopupMenu* menu = runtime_.openMenu();
    if (key.of == Key::Of::MenuItem && menu && reader_.menuGeneration() == key.serial &&
        key.index < static_cast<int>(menu->items.size()))
      area = menu->itemRect(key.index);
    const rt::MessageBox* box = runtime_.openMessageBox();
    if (key.of == Key::Of::BoxButton && box && reader_.boxGeneration() == key.serial) area = box->okRect;
    if (!area || area->empty()) return;
    runtime_.pointerTo({area->x + area->w / 2, area->y + area->h / 2});
    runtime_.mouseButton(true);
    runtime_.mouseButton(false);
  }

  rt::Runtime& runtime_;
  Setup setup_;
  TreeReader reader_;
  AtkObject* root_ = nullptr;
  AtkObject* focused_ = nullptr;  // one reference
  // Windows activated in this reading, said once every deactivation has been; one reference each.
  std::vector<AtkObject*> activated_;
  // Caret moves of this reading, said once the focus has moved; one reference each.
  std::vector<std::pair<AtkObject*, gint>> carets_;
  std::deque<Key> presses_;
  std::deque<std::pair<Key, std::string>> texts_;
  std::vector<int> descriptors_;
  gint glibTimeout_ = -1;
  bool started_ = false;
  bool announced_ = false;
  rt::Millis startedAt_ = 0;
};

}  // namespace
}  // namespace a11y

extern "C" a11y::Bridge* dp_a11y_start(rt::Runtime& runtime, a11y::Setup setup, std::string& whyNot) {
  a11y::theLog.verbose = setup.verbose;
  a11y::theLog.application = setup.application;
  g_log_set_default_handler(a11y::logMessage, nullptr);
  auto bridge = std::make_unique<a11y::AtSpiBridge>(runtime, std::move(setup));
  if (!bridge->start(whyNot)) return nullptr;
  return bridge.release();
}
