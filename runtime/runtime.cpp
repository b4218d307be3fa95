#include "runtime/runtime.h"

// Index of this file:
// [SECTION] Set-up and application window
// [SECTION] Forms
// [SECTION] Event loop and dispatch
// [SECTION] Input: pointer, buttons, wheel, keys
// [SECTION] Timers and actions
// [SECTION] Screen: held updates, dirty regions, paints
// [SECTION] Modal parts: popup menus, message boxes, control menu
// [SECTION] Dates and failures

#include <algorithm>
#include <ctime>
#include <iostream>
#include <utility>

#include "runtime/behavior.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/formfile/loader.h"

namespace rt {
namespace {

// Scrolling a text by the wheel or keys moves this far per step.
constexpr int ScrollStep = 240;
// Dirty regions merge into one once there are this many.
constexpr std::size_t MaxDirtyRects = 16;

void invoke(Behavior& b, Event& e) {
  switch (e.kind()) {
    case EventKind::Open: b.open(e); break;
    case EventKind::Close: b.close(e); break;
    case EventKind::MouseDown: b.mouseDown(static_cast<MouseEvent&>(e)); break;
    case EventKind::MouseUp: b.mouseUp(static_cast<MouseEvent&>(e)); break;
    case EventKind::MouseClick: b.mouseClick(static_cast<MouseEvent&>(e)); break;
    case EventKind::MouseMove: b.mouseMove(static_cast<MouseEvent&>(e)); break;
    case EventKind::MouseEnter: b.mouseEnter(static_cast<MouseEvent&>(e)); break;
    case EventKind::MouseExit: b.mouseExit(static_cast<MouseEvent&>(e)); break;
    case EventKind::MouseRightDown: b.mouseRightDown(static_cast<MouseEvent&>(e)); break;
    case EventKind::MouseRightUp: b.mouseRightUp(static_cast<MouseEvent&>(e)); break;
    case EventKind::MouseWheel: b.mouseWheel(static_cast<MouseEvent&>(e)); break;
    case EventKind::KeyPhysical: b.keyPhysical(static_cast<KeyEvent&>(e)); break;
    case EventKind::Timer: b.timer(e); break;
    case EventKind::Action: b.action(static_cast<ActionEvent&>(e)); break;
    case EventKind::PushButton: b.pushButton(e); break;
    case EventKind::CanArrive: b.canArrive(static_cast<MoveEvent&>(e)); break;
    case EventKind::MenuAction: b.menuAction(static_cast<ActionEvent&>(e)); break;
  }
}

// A box without fill or frame lets presses through to what lies behind it, except where
// one of its own objects is hit; lines are too thin to be targets.
bool transparentToHits(const Object& o) {
  if (o.kind() == Kind::Line) return true;
  return o.kind() == Kind::Box && !o.fill() && o.frame().style == FrameStyle::NoFrame;
}

Object* hitTest(Object& o, Point p) {
  const auto& kids = o.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Object& c = **it;
    if (!c.visible() || !c.rect().contains(p)) continue;
    if (Object* h = hitTest(c, p - c.position())) return h;
  }
  return transparentToHits(o) ? nullptr : &o;
}

template <class F>
void forEachInside(Object& o, F&& f) {
  for (const auto& c : o.children()) {
    f(*c);
    forEachInside(*c, f);
  }
}

Object* ancestorOfKind(Object* o, Kind k) {
  for (; o; o = o->parent())
    if (o->kind() == k) return o;
  return nullptr;
}

bool printable(const KeyInput& k) {
  return !k.text.empty() && !k.mods.ctrl && !k.mods.alt && static_cast<unsigned char>(k.text[0]) >= 0x20;
}

}  // namespace

// Each running event loop records where it began, so that updates held by a handler in
// the loop are released when that handler ends, and suspended while a nested loop waits.
class Runtime::LoopScope {
 public:
  explicit LoopScope(Runtime& r) : r_(r), savedHold_(r.holdDepth_) {
    ++r_.loopDepth_;
    r_.loopBases_.push_back(r_.dispatchDepth_);
    r_.holdDepth_ = -1;
  }
  ~LoopScope() {
    --r_.loopDepth_;
    r_.loopBases_.pop_back();
    r_.holdDepth_ = savedHold_;
  }

 private:
  Runtime& r_;
  int savedHold_;
};

Runtime::HandlerScope::HandlerScope(Runtime& runtime, Form& form) : runtime_(runtime), form_(form) {
  runtime_.runningForms_.push_back(&form_);
  ++form_.handlersRunning;
  ++runtime_.dispatchDepth_;
}

Runtime::HandlerScope::~HandlerScope() {
  --runtime_.dispatchDepth_;
  --form_.handlersRunning;
  runtime_.runningForms_.pop_back();
  if (runtime_.holdDepth_ > runtime_.dispatchDepth_) runtime_.releaseHold();
}

// ============================================================================
// [SECTION] Set-up and application window
// ============================================================================

Runtime::Runtime(Clock& clock) : clock_(clock) {}

Runtime::~Runtime() = default;

void Runtime::registerLibrary(const std::string& name, LibraryBinder binder) {
  libraries_[name] = std::move(binder);
}

void Runtime::setScreen(Screen* screen) {
  if (screen) screen->checkApplication(app_);
  screen_ = screen;
}

void Runtime::setApplication(Rect r) {
  if (screen_) screen_->checkApplication(r);
  app_ = r;
  invalidateAll();
}

void Runtime::message(std::string text) {
  if (text == status_) return;
  status_ = std::move(text);
  invalidate({app_.x, app_.bottom(), app_.w, StatusLineHeight});
}

// ============================================================================
// [SECTION] Forms
// ============================================================================

Form& Runtime::open(std::string_view file) {
  std::filesystem::path path(file);
  if (!path.has_parent_path()) path = workDir_ / path;
  if (path.extension() != ".form") path += ".form";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw Error("form file \"" + path.string() + "\" not found");
  auto absolute = std::filesystem::absolute(path, ec);
  return openBuilt(path.stem().string(), ec ? path : absolute,
                   [&path](Form& f) { loadFormFile(f, path); });
}

Form& Runtime::openBuilt(std::string fileName, std::filesystem::path path,
                         const std::function<void(Form&)>& build) {
  auto form = std::make_unique<Form>(*this, std::move(fileName), std::move(path), nextSerial_++);
  build(*form);
  if (!form->library().empty()) {
    auto lib = libraries_.find(form->library());
    if (lib == libraries_.end())
      throw Error(form->fileName() + ".form: library \"" + form->library() + "\" is not available");
    lib->second(*form);
  }
  Form& f = *form;
  forms_.push_back(std::move(form));
  f.setOpening(true);
  Event e(EventKind::Open, f.root());
  e.setBuiltIn([this, &f] {
    std::vector<Object*> all;
    forEachInside(f.root(), [&](Object& o) { all.push_back(&o); });
    for (Object* o : all) {
      Event oe(EventKind::Open, *o);
      oe.setPassesUp(false);
      dispatch(oe);
    }
    if (f.showOnOpen()) f.show();
  });
  dispatch(e);
  f.setOpening(false);
  return f;
}

Form* Runtime::attach(std::string_view title) const {
  for (const auto& f : forms_)
    if (f->isOpen() && f->title() == title) return f.get();
  return nullptr;
}

Form* Runtime::running() const { return runningForms_.empty() ? nullptr : runningForms_.back(); }

Form* Runtime::formNamed(std::string_view fileOrTitle) const {
  for (const auto& f : forms_)
    if (f->isOpen() && sameName(f->fileName(), fileOrTitle)) return f.get();
  return attach(fileOrTitle);
}

Form* Runtime::formBySerial(std::uint64_t serial) const {
  for (const auto& f : forms_)
    if (f->serial() == serial && f->isOpen()) return f.get();
  return nullptr;
}

std::vector<Form*> Runtime::forms() const {
  std::vector<Form*> out;
  for (const auto& f : forms_)
    if (f->isOpen()) out.push_back(f.get());
  return out;
}

void Runtime::bringToFront(Form& f) {
  auto it = std::find_if(forms_.begin(), forms_.end(), [&](const auto& p) { return p.get() == &f; });
  if (it == forms_.end() || it + 1 == forms_.end()) return;
  std::rotate(it, it + 1, forms_.end());
  if (f.visible()) invalidate(f.windowRect());
}

void Runtime::formHidden(Form& f) {
  if (hovered_ && &hovered_->form() == &f) hovered_ = nullptr;
  if (rightCaptured_ && &rightCaptured_->form() == &f) rightCaptured_ = nullptr;
  // An object that held the mouse still hears of the release, so nothing it started
  // (a repeat, a drag, a pressed look) outlives its window.
  if (captured_ && &captured_->form() == &f) {
    Object* holder = std::exchange(captured_, nullptr);
    if (f.isOpen()) deliverMouse(EventKind::MouseUp, *holder);
  }
}

void Runtime::formClosed(Form& f) {
  formHidden(f);
  f.markClosed();
  for (auto it = timers_.begin(); it != timers_.end();)
    it = &it->first->form() == &f ? timers_.erase(it) : std::next(it);
  auto it = std::find_if(forms_.begin(), forms_.end(), [&](const auto& p) { return p.get() == &f; });
  if (it != forms_.end()) {
    closed_.push_back(std::move(*it));
    forms_.erase(it);
  }
}

void Runtime::collectGarbage() {
  std::erase_if(closed_, [](const auto& f) { return f->handlersRunning == 0; });
}

void Runtime::waitBegan(Form& f) { modals_.push_back({&f, nextSerial_ - 1}); }

void Runtime::waitEnded(Form& f) {
  auto it = std::find_if(modals_.rbegin(), modals_.rend(), [&](const Modal& m) { return m.form == &f; });
  if (it != modals_.rend()) modals_.erase(std::next(it).base());
}

bool Runtime::acceptsInput(const Form& f) const {
  if (!f.isOpen() || !menus_.empty() || !boxes_.empty()) return false;
  if (modals_.empty()) return true;
  const Modal& m = modals_.back();
  return &f == m.form || f.serial() > m.serialAtStart;
}

Form* Runtime::activeForm() const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if ((*it)->visible() && acceptsInput(**it)) return it->get();
  return nullptr;
}

Object* Runtime::objectAt(Point screen) const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    Form& f = **it;
    if (!f.visible()) continue;
    if (f.windowRect().contains(screen) && !f.position().contains(screen)) return nullptr;  // title bar
    if (!f.position().contains(screen)) continue;
    if (!acceptsInput(f)) return nullptr;
    Point p = screen - f.position().origin();
    for (const auto& c : f.root().children()) {
      if (c->kind() != Kind::Page) continue;
      if (c->visible() && c->rect().contains(p))
        if (Object* h = hitTest(*c, p - c->position())) return h;
      break;
    }
    return &f.root();
  }
  return nullptr;
}

// ============================================================================
// [SECTION] Event loop and dispatch
// ============================================================================

void Runtime::run() {
  runUntil([] { return false; });
}

void Runtime::runUntil(const std::function<bool()>& done) {
  LoopScope loop(*this);
  flushPaint();
  while (!done()) {
    if (runOnePending()) continue;
    collectGarbage();
    flushPaint();
    if (done()) break;
    if (!input_ || !input_->deliverNext(*this)) throw SessionEnded{};
  }
  flushPaint();
}

bool Runtime::runOnePending() {
  if (!pending_.empty()) {
    auto job = std::move(pending_.front());
    pending_.pop_front();
    job();
    return true;
  }
  if (auto due = nextTimerDue(); due && *due <= clock_.now()) {
    const Object* next = nullptr;
    std::uint64_t seq = 0;
    for (const auto& [o, t] : timers_)
      if (t.due == *due && (!next || t.seq < seq)) next = o, seq = t.seq;
    fireTimer(*next);
    return true;
  }
  return false;
}

void Runtime::sleep() {
  // Only what is pending now: an action that posts another does not keep Sleep busy.
  std::size_t queued = pending_.size();
  for (std::size_t i = 0; i < queued && !pending_.empty(); ++i) {
    auto job = std::move(pending_.front());
    pending_.pop_front();
    job();
  }
  while (auto due = nextTimerDue()) {
    if (*due > clock_.now()) break;
    runOnePending();
  }
  flushPaint();
}

void Runtime::dispatch(Event& e) {
  Object& target = e.getTarget();
  Form& form = target.form();
  if (!form.isOpen()) return;
  HandlerScope scope(*this, form);
  bool failed = false;
  auto callHandler = [&](Object& o) {
    Behavior* b = o.behavior();
    if (!b) return true;  // no behaviour: as if it passed the event up
    try {
      invoke(*b, e);
    } catch (const Error& err) {
      reportError(err.what());
      failed = true;
      return false;
    }
    return e.takePassedUp();
  };

  Object& root = form.root();
  if (&target == &root) {
    e.setPreFilter(false);
    callHandler(root);
  } else {
    e.setPreFilter(true);
    callHandler(root);
    e.takePassedUp();
    if (!failed && e.errorCode() == 0) {
      e.setPreFilter(false);
      for (Object* o = &target; o && o != &root && form.isOpen(); o = o->parent()) {
        if (!callHandler(*o) || e.errorCode() != 0 || !e.passesUp()) break;
      }
    }
  }
  if (!failed && form.isOpen()) e.runBuiltInIfWanted();
}

// ============================================================================
// [SECTION] Input: pointer, buttons, wheel, keys
// ============================================================================

void Runtime::deliverMouse(EventKind kind, Object& target, int wheelSteps) {
  Point local = pointer_ - target.form().position().origin() - target.formPosition();
  MouseEvent e(kind, target, local, pointer_, leftDown_, mods_, wheelSteps);
  switch (kind) {
    case EventKind::MouseDown:
      e.setBuiltIn([this, &target] {
        if (Object* button = ancestorOfKind(&target, Kind::Button)) button->setPressed(true);
        for (Object* o = &target; o; o = o->parent())
          if (o->tabStop() && o->shown()) {
            o->form().moveFocus(*o);
            break;
          }
      });
      break;
    case EventKind::MouseUp:
      e.setBuiltIn([&target] {
        if (Object* button = ancestorOfKind(&target, Kind::Button)) button->setPressed(false);
      });
      break;
    case EventKind::MouseClick:
      e.setBuiltIn([this, &target] {
        if (Object* button = ancestorOfKind(&target, Kind::Button)) {
          Event push(EventKind::PushButton, *button);
          dispatch(push);
        }
      });
      break;
    case EventKind::MouseWheel:
      e.setBuiltIn([this, &target, wheelSteps] {
        Object* text = ancestorOfKind(&target, Kind::Text);
        if (!text) return;
        int limit = screen_ ? std::max(0, screen_->contentHeight(*text) - text->size().h) : 0;
        text->setScrollY(std::min(limit, text->scrollY() - wheelSteps * ScrollStep));
      });
      break;
    default:
      break;
  }
  dispatch(e);
}

void Runtime::updateHover() {
  Object* now = objectAt(pointer_);
  if (now == hovered_) return;
  Object* old = hovered_;
  hovered_ = now;
  if (old) deliverMouse(EventKind::MouseExit, *old);
  if (now && hovered_ == now) deliverMouse(EventKind::MouseEnter, *now);
}

void Runtime::pointerTo(Point screen) {
  pointer_ = screen;
  if (PopupMenu* m = openMenu()) {
    int item = m->itemAt(screen);
    if (item != m->highlighted) {
      m->highlighted = item;
      invalidate(m->rect);
    }
    return;
  }
  if (!bubble_.empty()) {
    invalidate({bubbleAt_.x, bubbleAt_.y, 4500, 600});
    bubbleAt_ = pointer_ + Point{240, 240};
    invalidate({bubbleAt_.x, bubbleAt_.y, 4500, 600});
  }
  updateHover();
  if (Object* target = captured_ ? captured_ : hovered_) deliverMouse(EventKind::MouseMove, *target);
}

void Runtime::mouseButton(bool down, bool right) {
  if (MessageBox* box = openMessageBox()) {
    if (!down && !right && box->okRect.contains(pointer_)) box->closed = true;
    return;
  }
  if (PopupMenu* m = openMenu()) {
    // A release that belongs to the press which opened the menu ends that press here.
    if (!down && !right) {
      leftDown_ = false;
      captured_ = nullptr;
    }
    int item = m->itemAt(pointer_);
    if (down && !m->rect.contains(pointer_)) m->result = "";
    else if (!down && item >= 0) m->result = m->items[static_cast<std::size_t>(item)];
    return;
  }
  if (right) {
    rightDown_ = down;
    if (down) {
      rightCaptured_ = objectAt(pointer_);
      if (rightCaptured_) deliverMouse(EventKind::MouseRightDown, *rightCaptured_);
    } else if (Object* t = std::exchange(rightCaptured_, nullptr)) {
      deliverMouse(EventKind::MouseRightUp, *t);
    }
    return;
  }
  if (down) {
    leftDown_ = true;
    Object* target = objectAt(pointer_);
    captured_ = target;
    if (!target) return;
    bringToFront(target->form());
    deliverMouse(EventKind::MouseDown, *target);
    return;
  }
  leftDown_ = false;
  Object* target = std::exchange(captured_, nullptr);
  if (!target) return;
  deliverMouse(EventKind::MouseUp, *target);
  // The handler of the release may have closed or hidden the target's form.
  if (!target->form().isOpen() || !target->shown()) return;
  Object* over = objectAt(pointer_);
  if (over && over->isInside(*target)) deliverMouse(EventKind::MouseClick, *target);
}

void Runtime::wheel(int steps) {
  if (openMenu() || openMessageBox()) return;
  if (Object* target = objectAt(pointer_)) deliverMouse(EventKind::MouseWheel, *target, steps);
}

void Runtime::key(const KeyInput& k) {
  if (MessageBox* box = openMessageBox()) {
    if (k.vk == VK_Return || k.vk == VK_Escape || k.vk == VK_Space) box->closed = true;
    return;
  }
  if (PopupMenu* m = openMenu()) {
    menuKey(*m, k);
    return;
  }
  Form* form = activeForm();
  if (!form) return;
  Object& target = form->focus() ? *form->focus() : form->root();
  KeyEvent e(target, k.vk, k.text, k.mods);
  e.setBuiltIn([this, form, &target, k] { keyBuiltIn(*form, target, k); });
  dispatch(e);
}

void Runtime::keyBuiltIn(Form& form, Object& target, const KeyInput& k) {
  if (k.vk == VK_Tab && !k.mods.ctrl && !k.mods.alt) {
    form.cycleFocus(k.mods.shift);
    return;
  }
  if (k.vk == VK_Space && k.mods.alt) {
    if (form.hasControlMenu()) controlMenu(form);
    return;
  }
  switch (target.kind()) {
    case Kind::Button:
      if (k.vk == VK_Return || k.vk == VK_Space) {
        Event push(EventKind::PushButton, target);
        dispatch(push);
      }
      break;
    case Kind::Field: {
      std::string text = target.text();
      std::size_t caret = std::min(target.caret(), text.size());
      auto charStart = [&](std::size_t i) {  // back to the first byte of a UTF-8 character
        while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
        return i;
      };
      auto charEnd = [&](std::size_t i) {
        if (i < text.size()) ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        return i;
      };
      if (printable(k)) {
        text.insert(caret, k.text);
        caret += k.text.size();
      } else if (k.vk == VK_Back && caret > 0) {
        std::size_t from = charStart(caret - 1);
        text.erase(from, caret - from);
        caret = from;
      } else if (k.vk == VK_Delete && caret < text.size()) {
        text.erase(caret, charEnd(caret) - caret);
      } else if (k.vk == VK_Left && caret > 0) {
        caret = charStart(caret - 1);
      } else if (k.vk == VK_Right) {
        caret = charEnd(caret);
      } else if (k.vk == VK_Home) {
        caret = 0;
      } else if (k.vk == VK_End) {
        caret = text.size();
      } else {
        return;
      }
      target.setText(std::move(text));
      target.setCaret(caret);
      break;
    }
    case Kind::Text: {
      int page = std::max(ScrollStep, target.size().h - ScrollStep);
      int delta = k.vk == VK_Up ? -ScrollStep : k.vk == VK_Down ? ScrollStep
                : k.vk == VK_Prior ? -page : k.vk == VK_Next ? page : 0;
      if (delta == 0) return;
      int limit = screen_ ? std::max(0, screen_->contentHeight(target) - target.size().h) : 0;
      target.setScrollY(std::min(limit, target.scrollY() + delta));
      break;
    }
    default:
      break;
  }
}

// ============================================================================
// [SECTION] Timers and actions
// ============================================================================

void Runtime::advanceTo(Millis t) {
  while (auto due = nextTimerDue()) {
    if (*due > t) break;
    clock_.advanceTo(*due);
    while (runOnePending()) {
    }
  }
  clock_.advanceTo(t);
  while (runOnePending()) {
  }
}

void Runtime::setTimer(Object& o, int ms) { timers_[&o] = {clock_.now() + std::max(0, ms), timerSeq_++}; }

void Runtime::killTimer(Object& o) { timers_.erase(&o); }

bool Runtime::timerArmed(const Object& o) const { return timers_.count(&o) != 0; }

std::optional<Millis> Runtime::nextTimerDue() const {
  std::optional<Millis> next;
  for (const auto& [o, t] : timers_)
    if (!next || t.due < *next) next = t.due;
  return next;
}

void Runtime::fireTimer(const Object& o) {
  timers_.erase(&o);
  Object& target = const_cast<Object&>(o);
  Event e(EventKind::Timer, target);
  e.setPassesUp(false);
  dispatch(e);
}

void Runtime::postAction(Object& o, int id) {
  std::uint64_t serial = o.form().serial();
  pending_.push_back([this, serial, &o, id] {
    if (!formBySerial(serial)) return;  // its form has closed
    ActionEvent e(EventKind::Action, o, id);
    dispatch(e);
  });
}

void Runtime::broadcastAction(Object& o, int id) {
  ActionEvent e(EventKind::Action, o, id);
  e.setPassesUp(false);
  dispatch(e);
  if (e.errorCode() != 0) return;  // handled here: not deeper, but siblings still get it
  std::vector<Object*> kids;
  for (const auto& c : o.children()) kids.push_back(c.get());
  for (Object* c : kids) broadcastAction(*c, id);
}

// ============================================================================
// [SECTION] Screen: held updates, dirty regions, paints
// ============================================================================

void Runtime::delayScreenUpdates(bool hold) {
  if (!hold) {
    releaseHold();
    return;
  }
  int base = loopBases_.empty() ? 0 : loopBases_.back();
  if (dispatchDepth_ <= base) return;  // no handler is running: nothing to hold for
  if (holdDepth_ < 0) holdDepth_ = base + 1;
}

void Runtime::releaseHold() {
  holdDepth_ = -1;
  flushPaint();
}

void Runtime::invalidate(const Rect& area) {
  Rect whole{app_.x, app_.y, app_.w, app_.h + StatusLineHeight};
  Rect r = area.intersected(whole);
  if (r.empty()) return;
  for (auto& d : dirty_) {
    if (!d.intersected(r).empty() || d.united(r) == Rect{d.x, d.y, d.w, d.h}) {
      d = d.united(r);
      return;
    }
  }
  dirty_.push_back(r);
  if (dirty_.size() > MaxDirtyRects) {
    Rect all;
    for (const auto& d : dirty_) all = all.united(d);
    dirty_ = {all};
  }
}

void Runtime::invalidateAll() {
  dirty_ = {{app_.x, app_.y, app_.w, app_.h + StatusLineHeight}};
}

void Runtime::flushPaint() {
  if (updatesHeld() || dirty_.empty()) return;
  ++paintCount_;
  auto areas = std::move(dirty_);
  dirty_.clear();
  if (!screen_) return;
  try {
    screen_->paint(*this, areas);
  } catch (const Error& err) {
    reportError(err.what());
  }
}

void Runtime::setMouseShape(MouseShape s) { mouseShape_ = s; }

void Runtime::showBubble(std::string text) {
  bubble_ = std::move(text);
  bubbleAt_ = pointer_ + Point{240, 240};
  invalidate({bubbleAt_.x, bubbleAt_.y, 4500, 600});
}

void Runtime::hideBubble() {
  if (bubble_.empty()) return;
  bubble_.clear();
  invalidate({bubbleAt_.x, bubbleAt_.y, 4500, 600});
}

// ============================================================================
// [SECTION] Modal parts: popup menus, message boxes, control menu
// ============================================================================

// Shows a menu or box (it takes all input while on top of `stack`) until `done`.
template <class Overlay>
void Runtime::runModal(std::vector<Overlay*>& stack, Overlay& shown, const std::function<bool()>& done) {
  stack.push_back(&shown);
  invalidate(shown.rect);
  struct Pop {
    Runtime& r;
    std::vector<Overlay*>& s;
    Overlay& m;
    ~Pop() {
      s.pop_back();
      r.invalidate(m.rect);
    }
  } pop{*this, stack, shown};
  runUntil(done);
}

int PopupMenu::itemAt(Point screen) const {
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (itemRect(i).contains(screen)) return i;
  return -1;
}

std::string Runtime::popupMenu(std::vector<std::string> items) {
  PopupMenu menu;
  std::size_t longest = 0;
  for (const auto& i : items) longest = std::max(longest, i.size());
  int w = std::max(1200, static_cast<int>(longest) * 135 + 360);
  int h = static_cast<int>(items.size()) * PopupMenu::ItemHeight + 60;
  Point at = pointer_;
  // Keep the menu inside the application window where it fits.
  if (at.y + h > app_.bottom()) at.y = std::max(app_.y, app_.bottom() - h);
  if (at.x + w > app_.right()) at.x = std::max(app_.x, app_.right() - w);
  menu.items = std::move(items);
  menu.rect = {at.x, at.y, w, h};
  runModal(menus_, menu, [&] { return menu.result.has_value(); });
  return *menu.result;
}

void Runtime::menuKey(PopupMenu& m, const KeyInput& k) {
  const int n = static_cast<int>(m.items.size());
  if (k.vk == VK_Escape) {
    m.result = "";
  } else if (k.vk == VK_Return) {
    if (m.highlighted >= 0) m.result = m.items[static_cast<std::size_t>(m.highlighted)];
  } else if ((k.vk == VK_Down || k.vk == VK_Up) && n > 0) {
    int step = k.vk == VK_Down ? 1 : n - 1;
    m.highlighted = m.highlighted < 0 ? (k.vk == VK_Down ? 0 : n - 1) : (m.highlighted + step) % n;
    invalidate(m.rect);
  }
}

void Runtime::msgStop(std::string title, std::string text) {
  MessageBox box;
  box.title = std::move(title);
  box.text = std::move(text);
  int w = std::min(app_.w, 6000), h = std::min(app_.h, 2100);
  box.rect = {app_.x + (app_.w - w) / 2, app_.y + (app_.h - h) / 2, w, h};
  box.okRect = {box.rect.x + (w - 1200) / 2, box.rect.bottom() - 555, 1200, 375};
  runModal(boxes_, box, [&] { return box.closed; });
}

void Runtime::controlMenu(Form& f) {
  struct Command {
    const char* name;
    int id;
  };
  static constexpr Command kCommands[] = {
      {"Restore", MenuControlRestore},   {"Move", MenuControlMove},         {"Size", MenuControlSize},
      {"Minimize", MenuControlMinimize}, {"Maximize", MenuControlMaximize}, {"Close", MenuControlClose},
  };
  std::vector<std::string> names;
  for (const auto& c : kCommands) names.emplace_back(c.name);
  std::uint64_t serial = f.serial();
  std::string choice = popupMenu(std::move(names));
  if (choice.empty() || !formBySerial(serial)) return;
  for (const auto& c : kCommands) {
    if (choice != c.name) continue;
    ActionEvent e(EventKind::MenuAction, f.root(), c.id);
    e.setBuiltIn([this, &f, id = c.id] { windowCommand(f, id); });
    dispatch(e);
  }
}

void Runtime::windowCommand(Form& f, int id) {
  switch (id) {
    case MenuControlMaximize: f.maximize(); break;
    case MenuControlRestore: f.restore(); break;
    case MenuControlClose: f.close(); break;
    default: break;  // Move, Size and Minimize are the window host's to carry out
  }
}

// ============================================================================
// [SECTION] Dates and failures
// ============================================================================

Date Runtime::today() const {
  if (today_) return *today_;
  // The user's calendar day, not UTC's: near midnight they differ.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void Runtime::reportError(const std::string& what) {
  errors_.push_back(what);
  std::cerr << "error: " << what << '\n';
  if (interactive_ && boxes_.empty()) msgStop("Error", what);
}

}  // namespace rt
