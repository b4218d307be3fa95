#include "runtime/runtime.h"

// Index of this file (input is in input.cpp, event delivery in dispatch.cpp, menus,
// message boxes and the bubble in overlays.cpp):
// [SECTION] Set-up and application window
// [SECTION] Forms
// [SECTION] Event loop
// [SECTION] Timers and actions
// [SECTION] Screen: held updates, dirty regions, paints
// [SECTION] Dates and failures

#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>

#include "runtime/error.h"
#include "runtime/file_kind.h"
#include "runtime/formfile/loader.h"

namespace rt {
namespace {

// Dirty regions merge into one once there are this many.
constexpr std::size_t MaxDirtyRects = 16;

// Where a form shows whether it has the input.
Rect titleBarOf(const Form& f) {
  if (!f.hasTitleBar()) return {};
  const Rect window = f.windowRect();
  return {window.x, window.y, window.w, Form::TitleBarHeight};
}

template <class F>
void forEachInside(Object& o, F&& f) {
  for (const auto& c : o.children()) {
    f(*c);
    forEachInside(*c, f);
  }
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
  if (runtime_.holdDepth_ <= runtime_.dispatchDepth_) return;
  try {
    runtime_.releaseHold();
  } catch (...) {
    // The paint's error report ran a message box whose input had ended.
    if (!runtime_.unwinding_) runtime_.unwinding_ = std::current_exception();
  }
}

// ============================================================================
// [SECTION] Set-up and application window
// ============================================================================

Runtime::Runtime(Clock& clock) : clock_(clock) {}

Runtime::~Runtime() = default;

void Runtime::registerLibrary(const std::string& name, LibraryBinder binder) { libraries_[name] = std::move(binder); }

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

void Runtime::addFormsDirectory(std::filesystem::path dir) {
  if (dir != workDir_ && std::find(formsDirs_.begin(), formsDirs_.end(), dir) == formsDirs_.end())
    formsDirs_.push_back(std::move(dir));
}

Form& Runtime::open(std::string_view file) {
  std::filesystem::path name(file);
  // A relative path would depend on the directory the program was started in, which is
  // no place forms are kept: only a bare name or an absolute path says where one is.
  if (!name.is_absolute() && name.has_parent_path())
    throw Error("form file \"" + std::string(file) +
                "\": give a name to find in the forms directory, or an absolute path");
  if (name.extension() != ".form") name += ".form";
  std::vector<std::filesystem::path> candidates{name};
  if (!name.is_absolute()) {
    candidates = {workDir_ / name};
    for (const auto& dir : formsDirs_) candidates.push_back(dir / name);
  }
  std::error_code ec;
  auto found = std::find_if(candidates.begin(), candidates.end(),
                            [&](const auto& p) { return std::filesystem::is_regular_file(p, ec); });
  if (found == candidates.end()) {
    // Something there that is no file (a directory, a pipe, a link that loops) is said as
    // what it is: "not found" would send the user looking for a file that is there.
    for (const auto& p : candidates) {
      const std::filesystem::file_status status = std::filesystem::status(p, ec);
      if (status.type() != std::filesystem::file_type::not_found && status.type() != std::filesystem::file_type::none)
        throw Error("form file \"" + p.string() + "\" is " + std::string(fileKind(status.type())));
      if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        throw Error("form file \"" + p.string() + "\": " + ec.message());
    }
    std::string also;
    for (std::size_t i = 1; i < candidates.size(); ++i) also += (i == 1 ? " (nor " : ", nor ") + candidates[i].string();
    throw Error("form file \"" + candidates.front().string() + "\" not found" + (also.empty() ? "" : also + ")"));
  }
  const std::filesystem::path path = *found;
  auto absolute = std::filesystem::absolute(path, ec);
  return openBuilt(path.stem().string(), ec ? path : absolute, [&path](Form& f) { loadFormFile(f, path); });
}

Form& Runtime::openBuilt(std::string fileName, std::filesystem::path path, const std::function<void(Form&)>& build) {
  auto form = std::make_unique<Form>(*this, std::move(fileName), std::move(path), nextSerial_++);
  build(*form);
  if (!form->library().empty()) {
    auto lib = libraries_.find(form->library());
    if (lib == libraries_.end()) throw Error(form->root(), "library \"" + form->library() + "\" is not available");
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
  // Pixels change only where a shown form above covered it, and in the title bars of the
  // forms that may lose or gain the input look. A form raised over hidden ones (the
  // demo's, after each request) repaints nothing.
  if (f.visible())
    for (auto above = it + 1; above != forms_.end(); ++above) {
      const Form& over = **above;
      if (!over.visible()) continue;
      invalidate(f.windowRect().intersected(over.windowRect()));
      invalidate(titleBarOf(over));
      invalidate(titleBarOf(f));
    }
  std::rotate(it, it + 1, forms_.end());
}

void Runtime::formHidden(Form& f) {
  // Help about a form that is gone would point at nothing.
  if (bubbleOwner_ == &f) hideBubble();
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

void Runtime::waitBegan(Form& f, bool dropDown) { modals_.push_back({&f, nextSerial_ - 1, dropDown}); }

Form* Runtime::dropDown() const { return !modals_.empty() && modals_.back().dropDown ? modals_.back().form : nullptr; }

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

// ============================================================================
// [SECTION] Event loop
// ============================================================================

void Runtime::run() {
  runUntil([] { return false; });
}

void Runtime::runUntil(const std::function<bool()>& done) {
  LoopScope loop(*this);
  flushPaint();
  while (!done()) {
    if (unwinding_) std::rethrow_exception(std::exchange(unwinding_, nullptr));
    if (runOnePending()) continue;
    collectGarbage();
    flushPaint();
    if (done()) break;
    if (attendant_) {
      attendantServed_ = clock_.now();
      if (attendant_->serve(*this)) continue;
    }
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

// ============================================================================
// [SECTION] Timers and actions
// ============================================================================

void Runtime::advanceTo(Millis t) {
  while (auto due = nextTimerDue()) {
    if (*due > t) break;
    clock_.advanceTo(*due);
    while (runOnePending()) {}
  }
  clock_.advanceTo(t);
  while (runOnePending()) {}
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

std::optional<Millis> Runtime::nextWakeUp(bool watchingDescriptors) const {
  std::optional<Millis> next = nextTimerDue();
  if (!attendant_) return next;
  if (auto after = attendant_->timeout(watchingDescriptors)) {
    const Millis due = attendantServed_ + *after;
    if (!next || due < *next) next = due;
  }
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

void Runtime::invalidateAll() { dirty_ = {{app_.x, app_.y, app_.w, app_.h + StatusLineHeight}}; }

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
  } catch (const std::exception& err) {
    reportError(std::string("the paint failed: ") + err.what());
  }
}

void Runtime::setMouseShape(MouseShape s) { mouseShape_ = s; }

// ============================================================================
// [SECTION] Dates and failures
// ============================================================================

Date Runtime::today() const {
  if (today_) return *today_;
  return Date::localToday();
}

void Runtime::reportError(const std::string& what) {
  errors_.push_back(what);
  std::cerr << "error: " << what << '\n';
  if (interactive_ && boxes_.empty()) msgStop("Error", what);
}

}  // namespace rt
