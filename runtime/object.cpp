/*
 * Implements the object tree behind a form, where parents own their children and lookups, full
 * names and positions come from walking the parent links. Setters that alter the look store the
 * new state and call invalidate, which hands the object's clipped screen area to the runtime
 * unless the form is hidden. Writing text also passes through dropFieldState, so a field's typed
 * value or waiting entry never outlives a write from code. Timers, actions and status messages are
 * forwarded to the runtime, and custom methods to the bound behaviour.
 */
#include "runtime/object.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <deque>

#include "runtime/behavior.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace rt {
namespace {

// Indexed by the numeric value of Kind, so the order and count must match the enum's declaration;
// a kind added in the middle of only one of them would shift the names after it.
constexpr std::array<std::string_view, 8> kKindNames{"Form",  "Page",   "Box",    "Text",
                                                     "Field", "Bitmap", "Button", "Line"};

}  // namespace

std::string_view kindName(Kind k) { return kKindNames[static_cast<std::size_t>(k)]; }

std::optional<Kind> parseKind(std::string_view name) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i)
    if (sameName(kKindNames[i], name)) return static_cast<Kind>(i);
  return std::nullopt;
}

bool sameName(std::string_view a, std::string_view b) {
  // ASCII letters only, whatever the locale: names are found many thousand times while a
  // form opens, and a call into the C library's tolower for each character shows there.
  constexpr auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The size test comes first because std::equal is given no end for b and would read past it if b
  // were shorter. Bytes outside A to Z must match exactly, accented UTF-8 letters included.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

Object::Object(Form& form, Kind kind, std::string name)
    : form_(form), kind_(kind), name_(std::move(name)), tabStop_(kind == Kind::Field || kind == Kind::Button) {}

// Defined here, where Behavior is a complete type; the header only declares it, and the unique_ptr
// member needs the full type to delete it.
Object::~Object() = default;

Runtime& Object::runtime() const { return form_.runtime(); }

// -- Tree ----------------------------------------------------------------------------

Object& Object::addChild(std::unique_ptr<Object> child) {
  // The child must not be null. Its parent link is set here and nowhere else, and nothing is
  // marked for repaint.
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

// Collects names from the object upward, stopping short of the form, then joins them in reverse.
// The form itself gives an empty chain, so it returns its own name instead.
std::string Object::fullName() const {
  std::vector<const Object*> chain;
  for (const Object* o = this; o && o->kind_ != Kind::Form; o = o->parent_) chain.push_back(o);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '.';
    out += (*it)->name_;
  }
  return kind_ == Kind::Form ? name_ : out;
}

bool Object::isInside(const Object& container) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == &container) return true;
  return false;
}

// -- Lookups -------------------------------------------------------------------------

Object* Object::child(std::string_view name) const {
  for (const auto& c : children_)
    if (sameName(c->name_, name)) return c.get();
  return nullptr;
}

Object* Object::findInside(std::string_view name) const {
  // Breadth first, so the nearest of several objects of one name wins.
  std::deque<const Object*> queue{this};
  while (!queue.empty()) {
    const Object* o = queue.front();
    queue.pop_front();
    for (const auto& c : o->children_) {
      // Names are tested as children of the object taken from the queue, so the starting object
      // itself never matches.
      if (sameName(c->name_, name)) return c.get();
      queue.push_back(c.get());
    }
  }
  return nullptr;
}

// Each step outward searches the whole subtree again, including the part already searched without
// a match. The result is unaffected, but a name that does not exist costs the most, more so the
// deeper the object lies.
Object* Object::findOutward(std::string_view name) {
  for (Object* o = this; o; o = o->parent_) {
    if (sameName(o->name_, name)) return o;
    if (Object* found = o->findInside(name)) return found;
  }
  return nullptr;
}

Object& Object::get(std::string_view name) {
  if (Object* o = findOutward(name)) return *o;
  throw Error(*this, "no object named \"" + std::string(name) + "\"");
}

// -- Geometry ------------------------------------------------------------------------

void Object::setPosition(Point p) { setRect({p.x, p.y, rect_.w, rect_.h}); }
void Object::setSize(Size s) { setRect({rect_.x, rect_.y, s.w, s.h}); }

void Object::setRect(Rect r) {
  if (r == rect_) return;
  // Marked twice: first the old area, so that what lay behind is redrawn, then the new one. The
  // first call must come before rect_ changes, since the area is computed from it.
  invalidate();
  rect_ = r;
  invalidate();
}

Point Object::formPosition() const {
  Point p;
  for (const Object* o = this; o && o->kind_ != Kind::Form; o = o->parent_) p = p + o->rect_.origin();
  return p;
}

// Clips in form coordinates first, then shifts to the screen and clips to the form. In a box at
// (100,100) sized 200x200, a child at (150,0) sized 100x50 starts at (250,100) and is cut at the
// box's right edge, 300, leaving 50x50.
Rect Object::screenRect() const {
  if (kind_ == Kind::Form) return form_.position();
  Point at = formPosition();
  Rect area{at.x, at.y, rect_.w, rect_.h};
  for (const Object* c = parent_; c && c->kind_ != Kind::Form; c = c->parent_) {
    Point cp = c->formPosition();
    area = area.intersected({cp.x, cp.y, c->rect_.w, c->rect_.h});
  }
  return area.translated(form_.position().origin()).intersected(form_.position());
}

// Goes through form coordinates: with this object at (300,200) and the other at (100,50), the
// point (10,10) becomes (210,160).
Point Object::convertPointWithRespectTo(const Object& other, Point p) const {
  return p + formPosition() - other.formPosition();
}

void Object::bringToFront() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  if (it == siblings.end() || it + 1 == siblings.end()) return;
  // Moves this object to the end and keeps the order of the others: bringing A forward in A, B, C
  // gives B, C, A.
  std::rotate(it, it + 1, siblings.end());
  invalidate();
}

// -- Looks ---------------------------------------------------------------------------

void Object::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // Works for hiding too, because screenRect ignores visibility: the area is still known and what
  // lies behind gets redrawn.
  invalidate();
  if (!v) form_.clearFocusIf(*this);
}

bool Object::shown() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->visible_) return false;
  return form_.visible();
}

void Object::setFill(std::optional<Color> c) {
  if (c == fill_) return;
  fill_ = c;
  invalidate();
}

void Object::setFrame(const Frame& f) {
  if (f == frame_) return;
  frame_ = f;
  invalidate();
}

void Object::setFrameStyle(FrameStyle s) { setFrame({s, frame_.color, frame_.thickness}); }
void Object::setFrameColor(Color c) { setFrame({frame_.style, c, frame_.thickness}); }

// Changes the base font only; runs keep their own fonts, unlike setFontBold and setFontColor,
// which also rewrite the runs.
void Object::setFont(const Font& f) {
  font_ = f;
  invalidate();
}

void Object::setFontColor(Color c) {
  fontColor_ = c;
  for (auto& r : runs_) r.color = c;
  invalidate();
}

void Object::setFontBold(bool bold) {
  font_.bold = bold;
  for (auto& r : runs_) r.font.bold = bold;
  invalidate();
}

void Object::setAlign(Align a) {
  align_ = a;
  invalidate();
}

void Object::setTabSpacing(int twips) {
  tabSpacing_ = std::max(1, twips);
  invalidate();
}

void Object::setBreaksLongWords(bool on) {
  if (breaksLongWords_ == on) return;
  breaksLongWords_ = on;
  invalidate();
}

void Object::setFitText(bool fit, std::string group) {
  fitText_ = fit;
  fitGroup_ = fit ? std::move(group) : std::string();
  invalidate();
}

std::string Object::tooLong(std::size_t bytes) const {
  return "a text of " + std::to_string(bytes) + " bytes is longer than the " + std::to_string(maxTextBytes()) +
         " bytes " + (kind_ == Kind::Field ? "a field" : "an object") + " holds";
}

void Object::setText(std::string text) {
  if (text.size() > maxTextBytes()) throw Error(*this, tooLong(text.size()));
  ++fieldWrites_;
  // Done before the comparison below, so that writing the very text already shown still discards
  // an uncommitted entry and counts as a write.
  dropFieldState();
  if (text == text_ && runs_.empty()) return;
  text_ = std::move(text);
  runs_.clear();
  // The caret is a byte index and must not point past a shorter text.
  caret_ = std::min(caret_, text_.size());
  scrollY_ = 0;
  invalidate();
}

void Object::setRuns(std::string text, std::vector<TextRun> runs) {
  if (text.size() > maxTextBytes()) throw Error(*this, tooLong(text.size()));
  // The start is checked first so that the subtraction cannot wrap, and subtracting avoids a sum
  // that could overflow. In a text of 10 bytes, a run at 8 of length 3 is refused because 3
  // exceeds 2.
  for (const auto& r : runs)
    if (r.start > text.size() || r.length > text.size() - r.start)
      throw Error(*this, "a text run lies outside its text");
  ++fieldWrites_;
  dropFieldState();
  text_ = std::move(text);
  runs_ = std::move(runs);
  if (!runs_.empty()) {
    font_ = runs_.front().font;
    fontColor_ = runs_.front().color;
  }
  caret_ = std::min(caret_, text_.size());
  invalidate();
}

long Object::number() const {
  std::string_view s = text_;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole trimmed text must be consumed: " 42 " gives 42, while "42x", "+5", blank text and a
  // number too large for long all throw. Only spaces are trimmed, not tabs.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size())
    throw Error(*this, "\"" + text_ + "\" is not a whole number");
  return v;
}

Value Object::value() const {
  if (text_.empty()) return {};
  return text_;
}

void Object::setValue(const Value& v) { setValue(v, valueText(v)); }

void Object::setValue(const Value& v, std::string shown) {
  // Made before the write, which drops the state `v` may lie in.
  std::unique_ptr<FieldState> typed;
  // Strings and unassigned values need no state of their own, since committedValue then falls back
  // to value(), which reads the text.
  if (kind_ == Kind::Field && !std::holds_alternative<std::string>(v) && isAssigned(v))
    typed = std::make_unique<FieldState>(FieldState{v, shown, std::nullopt, {}});
  // May throw for a text that is too long, in which case the old state stays. It also clears
  // field_, so the typed value can only be installed afterwards.
  setText(std::move(shown));
  caret_ = text_.size();
  if (typed) field_ = std::move(typed);
}

Value Object::committedValue() const { return field_ ? field_->committed : value(); }

// The pointer reaches into the field state, so it dangles once a write of the text drops that
// state.
const Value* Object::pendingValue() const { return field_ && field_->pending ? &*field_->pending : nullptr; }

void Object::dropFieldState() {
  if (!field_) return;
  // Taken out before the reset destroys it. The status line is cleared only if it still shows this
  // refusal, so a newer message survives.
  const std::string refusal = std::move(field_->refusal);
  field_.reset();
  if (!refusal.empty() && runtime().status() == refusal) runtime().message("");
}

void Object::setPicture(std::shared_ptr<const Picture> p) {
  if (p && static_cast<long>(p->width) * p->height > Picture::MaxPixels)
    throw Error(*this, "a picture of " + std::to_string(p->width) + "x" + std::to_string(p->height) +
                           " pixels is larger than the " + std::to_string(Picture::MaxPixels) +
                           " pixels a picture holds");
  picture_ = std::move(p);
  invalidate();
}

void Object::setLine(const LineShape& l) {
  line_ = l;
  invalidate();
}

void Object::setPressed(bool p) {
  if (p == pressed_) return;
  pressed_ = p;
  invalidate();
}

void Object::setCaret(std::size_t c) {
  caret_ = std::min(c, text_.size());
  invalidate();
}

void Object::setScrollY(int twips) {
  // Clamped before the comparison, so scrolling up at the top causes no repaint. There is no upper
  // limit here.
  twips = std::max(0, twips);
  if (twips == scrollY_) return;
  scrollY_ = twips;
  invalidate();
}

void Object::invalidate() const {
  if (!form_.visible()) return;
  Rect r = screenRect();
  if (!r.empty()) runtime().invalidate(r);
}

void Object::setAccessible(Accessible a) { accessible_ = std::make_unique<Accessible>(std::move(a)); }

Accessible& Object::accessibleHint() {
  if (!accessible_) accessible_ = std::make_unique<Accessible>();
  return *accessible_;
}

void Object::setAccessibleName(std::string name) { accessibleHint().name = std::move(name); }
void Object::setAccessibleDescription(std::string description) {
  accessibleHint().description = std::move(description);
}
void Object::setAccessibleSelected(bool selected) { accessibleHint().selected = selected; }
void Object::setAccessibleEnabled(bool enabled) { accessibleHint().enabled = enabled; }
void Object::setAccessibleAttribute(const std::string& name, std::string value) {
  auto& attributes = accessibleHint().attributes;
  // Attribute names are compared exactly, unlike object names, and a replaced value keeps its
  // place in the list.
  for (auto& [n, v] : attributes)
    if (n == name) {
      v = std::move(value);
      return;
    }
  attributes.emplace_back(name, std::move(value));
}

// -- Behaviour -----------------------------------------------------------------------

void Object::setBehavior(std::unique_ptr<Behavior> b) {
  behavior_ = std::move(b);
  // The behaviour learns its object here, before call can reach it; passing null simply unbinds
  // the old one.
  if (behavior_) behavior_->self_ = this;
}

Value Object::call(std::string_view method, std::vector<Value> args) {
  if (!behavior_) throw NoSuchMethod(*this, method);
  // Opened only once a behaviour is known to exist, and closed when the call returns or throws.
  Runtime::HandlerScope scope(runtime(), form_);
  return behavior_->call(method, args);
}

void Object::setTimer(int ms) { runtime().setTimer(*this, ms); }
void Object::killTimer() { runtime().killTimer(*this); }
bool Object::timerArmed() const { return runtime().timerArmed(*this); }
void Object::postAction(int id) { runtime().postAction(*this, id); }
void Object::broadcastAction(int id) { runtime().broadcastAction(*this, id); }

}  // namespace rt
