/*
 * Keeps a window's geometry, visibility, focus and life over its tree of objects, and leaves
 * repainting and event dispatch to the runtime. Closing and focus moves go out as events whose
 * built-in response does the work, so a handler can stop them. A wait runs a nested event loop
 * that watches flags set by formReturn, cancelWait and markClosed. Code that changes a visible
 * window's rectangle invalidates it both before and after.
 */
#include "runtime/form.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "runtime/behavior.h"
#include "runtime/error.h"
#include "runtime/field_entry.h"
#include "runtime/runtime.h"

namespace rt {
namespace {

// A hidden object takes its whole subtree out of the order; a visible one that is no stop itself
// is still searched for stops.
void collectTabStops(Object& o, std::vector<Object*>& out) {
  for (const auto& c : o.children()) {
    if (!c->visible()) continue;
    if (c->tabStop()) out.push_back(c.get());
    collectTabStops(*c, out);
  }
}

// The stops as a person reads the form: rows of objects whose heights overlap the first
// of the row, top to bottom, each row left to right. A button drawn a little lower than
// the field beside it is still on its row.
void inReadingOrder(std::vector<Object*>& stops) {
  std::vector<std::pair<Rect, Object*>> placed;
  placed.reserve(stops.size());
  for (Object* o : stops) placed.emplace_back(o->screenRect(), o);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first.y < b.first.y; });
  for (auto row = placed.begin(); row != placed.end();) {
    // The first object alone sets the row's depth: if it spans 100 to 400, one starting at 399
    // joins the row and one at 400 begins the next. The search starts past the first, so even an
    // object of no height makes a row and the loop moves on.
    const int bottom = row->first.bottom();
    auto end = std::find_if(row + 1, placed.end(), [&](const auto& p) { return p.first.y >= bottom; });
    std::stable_sort(row, end, [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
    row = end;
  }
  for (std::size_t i = 0; i < stops.size(); ++i) stops[i] = placed[i].second;
}

// "box", "form", ... as a message says them.
std::string lowerKindName(Kind k) {
  std::string name(kindName(k));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::string withArticle(Kind k) { return "a " + lowerKindName(k); }

}  // namespace

Form::Form(Runtime& runtime, std::string fileName, std::filesystem::path path, std::uint64_t serial)
    : runtime_(runtime),
      fileName_(std::move(fileName)),
      path_(std::move(path)),
      serial_(serial),
      root_(std::make_unique<Object>(*this, Kind::Form, "#Form1")) {}

Form::~Form() = default;

Object& Form::page() const {
  for (const auto& c : root_->children())
    if (c->kind() == Kind::Page) return *c;
  throw Error(*root_, "the form has no page");
}

void Form::setRoot(std::unique_ptr<Object> root) {
  root_ = std::move(root);
  root_->setRect({0, 0, position_.w, position_.h});
}

// -- Window ----------------------------------------------------------------------------

Rect Form::windowRect() const {
  if (!titleBar_) return position_;
  return {position_.x, position_.y - TitleBarHeight, position_.w, position_.h + TitleBarHeight};
}

void Form::setTitle(std::string t) {
  title_ = std::move(t);
  if (visible_) runtime_.invalidate(windowRect());
}

void Form::setDecorations(bool titleBar, bool controlMenu) {
  if (visible_) runtime_.invalidate(windowRect());
  titleBar_ = titleBar;
  controlMenu_ = controlMenu && titleBar;
  // A title bar just gained may lie too high, so the same position goes through the clamp again:
  // with the application at y 0, a client area at 100 moves down to 300.
  setPosition(position_);
  if (visible_) runtime_.invalidate(windowRect());
}

void Form::setPosition(Rect r) {
  r.w = std::max(0, r.w);
  r.h = std::max(0, r.h);
  // A title bar above the application window could never be grabbed again.
  if (titleBar_) r.y = std::max(r.y, runtime_.application().y + TitleBarHeight);
  if (r == position_) return;
  if (visible_) runtime_.invalidate(windowRect());
  position_ = r;
  root_->setRect({0, 0, r.w, r.h});
  if (visible_) runtime_.invalidate(windowRect());
}

void Form::setVerticalScrollBar(bool on) {
  verticalScrollBar_ = on;
  if (visible_) runtime_.invalidate(windowRect());
}

void Form::show() {
  if (opening_) showOnOpen_ = true;
  if (!open_) return;
  const bool wasVisible = visible_;
  // The rule runs while visible_ is still false, so a position it sets causes no repaint of its
  // own.
  if (!wasVisible && runtime_.showRule()) runtime_.showRule()(runtime_, *this);
  visible_ = true;
  runtime_.bringToFront(*this);
  if (!wasVisible) runtime_.invalidate(windowRect());
}

void Form::hide() {
  if (opening_) showOnOpen_ = false;
  if (!visible_) return;
  runtime_.invalidate(windowRect());
  visible_ = false;
  runtime_.formHidden(*this);
}

// A second call keeps the first restore rectangle. In an application area 9000 high at y 0, a form
// with a title bar gets a client area at 300, 8700 high.
void Form::maximize() {
  if (!restoreRect_) restoreRect_ = position_;
  Rect app = runtime_.application();
  int top = titleBar_ ? TitleBarHeight : 0;
  setPosition({app.x, app.y + top, app.w, app.h - top});
}

void Form::restore() {
  if (!restoreRect_) return;
  Rect r = *restoreRect_;
  restoreRect_.reset();
  setPosition(r);
}

// -- Life ------------------------------------------------------------------------------

void Form::close() {
  if (!open_ || closing_) return;
  // Stops a close called from a close handler from starting the round again.
  closing_ = true;
  Event e(EventKind::Close, *root_);
  e.setBuiltIn([this] {
    // The whole list is gathered before any object's handler runs. Children are pushed in reverse,
    // so the stack yields parents before their children and siblings in tree order.
    std::vector<Object*> all;
    std::vector<Object*> stack{root_.get()};
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      if (o != root_.get()) all.push_back(o);
      for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
    for (Object* o : all) {
      Event oe(EventKind::Close, *o);
      oe.setPassesUp(false);
      runtime_.dispatch(oe);
    }
    runtime_.formClosed(*this);
  });
  runtime_.dispatch(e);
  // Also reached when a handler refused, so that a later close can try again.
  closing_ = false;
}

void Form::markClosed() {
  if (visible_) runtime_.invalidate(windowRect());
  open_ = false;
  visible_ = false;
  focus_ = nullptr;
}

Value Form::wait(WaitStyle style) {
  if (waiting_) throw Error(*root_, "the form is already waited on");
  if (!open_) throw Error(*root_, "the form is closed");
  waiting_ = true;
  // Cleared so that a value given before the wait does not end it at once.
  returnPending_ = false;
  cancelPending_ = false;
  runtime_.waitBegan(*this, style == WaitStyle::DropDown);
  // A destructor, so that the wait is also ended when the loop or the checks below throw.
  struct End {
    Form& f;
    ~End() {
      f.waiting_ = false;
      f.runtime_.waitEnded(f);
    }
  } end{*this};
  runtime_.runUntil([this] { return returnPending_ || cancelPending_ || !open_; });
  // A returned value wins over a cancel, and over a close as well: a form that returned and then
  // closed still gives its value.
  lastWaitCancelled_ = std::exchange(cancelPending_, false) && !returnPending_;
  if (lastWaitCancelled_) throw WaitCancelled(*root_, "the wait was cancelled");
  if (!returnPending_) throw WaitEnded(*root_, "the form closed while waited on");
  returnPending_ = false;
  return *lastReturned_;
}

void Form::cancelWait() {
  if (!waiting_) return;
  cancelPending_ = true;
  hide();
}

void Form::formReturn(Value v) {
  lastReturned_ = std::move(v);
  if (waiting_) returnPending_ = true;
}

// -- Objects ---------------------------------------------------------------------------

Object* Form::find(std::string_view name) const {
  if (sameName(root_->name(), name)) return root_.get();
  return root_->findInside(name);
}

Object& Form::get(std::string_view name) const {
  if (Object* o = find(name)) return *o;
  throw Error(*root_, "no object named \"" + std::string(name) + "\"");
}

Object& Form::bindTarget(std::string_view name, Kind kind) const {
  Object* o = find(name);
  if (!o) {
    throw Error(missingObjectMessage(*this, name, "no such " + lowerKindName(kind) + " to bind"));
  }
  if (o->kind() != kind) {
    throw Error(*o, "is " + withArticle(o->kind()) + ", but its library binds " + withArticle(kind) + " to it");
  }
  if (o->behavior()) throw Error(*o, "is already bound");
  return *o;
}

Value Form::call(std::string_view method, std::vector<Value> args) { return root_->call(method, std::move(args)); }

// -- Focus -----------------------------------------------------------------------------

bool Form::moveFocus(Object& to) {
  if (&to == focus_) return true;
  // The user is done with the field the focus leaves; a refused entry keeps it there.
  if (focus_ && !commitField(*focus_)) return false;
  MoveEvent e(to, to);
  e.setBuiltIn([this, &to] {
    if (focus_) focus_->invalidate();
    focus_ = &to;
    to.setCaret(to.text().size());
    to.invalidate();
  });
  runtime_.dispatch(e);
  // Judged by where the focus ended, so a refusal, or a handler that sent it elsewhere, gives
  // false.
  return focus_ == &to;
}

void Form::cycleFocus(bool backward) {
  std::vector<Object*> stops;
  for (const auto& c : root_->children())
    if (c->kind() == Kind::Page) {
      collectTabStops(*c, stops);
      break;
    }
  if (stops.empty()) return;
  inReadingOrder(stops);
  if (focus_ && !commitField(*focus_)) return;  // once, not again for every stop tried
  const int n = static_cast<int>(stops.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (stops[static_cast<std::size_t>(i)] == focus_) at = i;
  for (int step = 1; step <= n; ++step) {
    // With the focus on no stop, at is -1: of three stops, Tab then tries 0 first and Shift+Tab 2.
    // From stop 0, Shift+Tab gives (0 - 1 + 3) % 3 = 2; adding n keeps the remainder from going
    // negative.
    int i = backward ? ((at < 0 ? n : at) - step % n + n) % n : (at + step) % n;
    Object* candidate = stops[static_cast<std::size_t>(i)];
    if (candidate == focus_) return;
    if (moveFocus(*candidate)) return;
  }
}

// No commit and no event here, so nothing can refuse the loss of focus.
void Form::clearFocusIf(const Object& o) {
  if (focus_ && focus_->isInside(o)) {
    focus_->invalidate();
    focus_ = nullptr;
  }
}

// -- FormRef ---------------------------------------------------------------------------

FormRef::FormRef(const Form& f) : runtime_(&f.runtime()), serial_(f.serial()) {}

// Looked up by serial at each use instead of keeping a pointer, which would dangle once the form
// is destroyed.
Form* FormRef::get() const { return runtime_ ? runtime_->formBySerial(serial_) : nullptr; }

}  // namespace rt
