#pragma once
// The events the runtime delivers to objects' handlers, one at a time.
//
// Delivery: for an event aimed at an object, the form's handler runs first with
// isPreFilter() true, then the object's own; a handler that does not handle the event
// (the Behavior default) passes it up to the container, up to the page. An event aimed
// at the form itself reaches only the form's handler, with isPreFilter() false. When no
// handler set an error code or disabled it, the runtime's built-in response runs last.

#include <functional>
#include <string>

#include "runtime/geometry.h"
#include "runtime/value.h"

namespace rt {

class Object;

/// What an event is; each kind has its handler of the same name in rt::Behavior.
enum class EventKind {
  Open,
  Close,
  MouseDown,
  MouseUp,
  MouseClick,
  MouseMove,
  MouseEnter,
  MouseExit,
  MouseRightDown,
  MouseRightUp,
  MouseWheel,
  KeyPhysical,
  Timer,
  Action,
  PushButton,
  CanArrive,
  MenuAction,
  Changed,
  Committed,
};
/// The handler's name of an event kind: "mouseDown", "changed", ...
const char* eventKindName(EventKind k);

/// One event on its way to the handlers: its target, the pre-filter pass, error codes and
/// the built-in response.
class Event {
 public:
  /// An event of `kind` aimed at `target`.
  Event(EventKind kind, Object& target) : kind_(kind), target_(&target) {}
  virtual ~Event() = default;

  /// What the event is.
  EventKind kind() const { return kind_; }
  /// The object the event is aimed at (the object first hit, for mouse events).
  Object& getTarget() const { return *target_; }
  /// True while the form's own handler sees an event aimed at one of its objects.
  bool isPreFilter() const { return preFilter_; }

  /// A non-zero code stops the event: no further handler and no built-in response.
  void setErrorCode(int code) { errorCode_ = code; }
  /// The code a handler set; 0 while none did.
  int errorCode() const { return errorCode_; }
  /// Cancels the built-in response.
  void disableDefault() { defaultDisabled_ = true; }
  /// Runs the built-in response now (once).
  void doDefault();
  /// What a handler that does not handle the event calls: the container gets it next.
  void passUp() { passedUp_ = true; }

  /// @cond INTERNAL
  // -- For the runtime's dispatcher --
  void setPreFilter(bool p) { preFilter_ = p; }
  void setBuiltIn(std::function<void()> f) { builtIn_ = std::move(f); }
  /// Events meant for one object only (open, close, timer, broadcast actions) do not pass up.
  void setPassesUp(bool p) { passesUp_ = p; }
  bool passesUp() const { return passesUp_; }
  bool takePassedUp() {
    bool p = passedUp_;
    passedUp_ = false;
    return p;
  }
  bool wantsBuiltIn() const { return !defaultDisabled_ && !defaultDone_ && errorCode_ == 0; }
  void runBuiltInIfWanted() {
    if (wantsBuiltIn()) doDefault();
  }
  /// @endcond

 private:
  EventKind kind_;
  Object* target_;
  bool preFilter_ = false;
  int errorCode_ = 0;
  bool defaultDisabled_ = false;
  bool defaultDone_ = false;
  bool passedUp_ = false;
  bool passesUp_ = true;
  std::function<void()> builtIn_;
};

/// The modifier keys held with a key or a mouse button.
struct Modifiers {
  bool shift = false;  ///< Shift
  bool ctrl = false;   ///< Ctrl
  bool alt = false;    ///< Alt
};

/// mouseDown, mouseUp, mouseClick, mouseMove, mouseEnter, mouseExit, the right button's
/// and the wheel's: where the pointer is and what is held.
class MouseEvent : public Event {
 public:
  /// The pointer at `inTarget` in the target's coordinates and `screen` on the screen.
  MouseEvent(EventKind kind, Object& target, Point inTarget, Point screen, bool leftDown, Modifiers mods, int wheel = 0)
      : Event(kind, target), point_(inTarget), screen_(screen), leftDown_(leftDown), mods_(mods), wheel_(wheel) {}
  /// The pointer in the target's own coordinates (twips from its top-left corner).
  Point getMousePosition() const { return point_; }
  /// The pointer in screen twips.
  Point screenPosition() const { return screen_; }
  /// Whether the left button is held.
  bool isLeftDown() const { return leftDown_; }
  /// Whether Shift is held.
  bool isShiftKeyDown() const { return mods_.shift; }
  /// Whether Ctrl is held.
  bool isControlKeyDown() const { return mods_.ctrl; }
  /// Wheel steps of a mouseWheel event: positive away from the user.
  int wheelDelta() const { return wheel_; }

 private:
  Point point_, screen_;
  bool leftDown_;
  Modifiers mods_;
  int wheel_;
};

/// keyPhysical: a key pressed, aimed at the focused object (else the form).
class KeyEvent : public Event {
 public:
  /// Key `vk` (a VK_ code), typing `text`, with `mods` held.
  KeyEvent(Object& target, int vk, std::string text, Modifiers mods)
      : Event(EventKind::KeyPhysical, target), vk_(vk), text_(std::move(text)), mods_(mods) {}
  /// The key's virtual-key code (rt::VK_Return, 'A', ...).
  int vCharCode() const { return vk_; }
  /// The character the key types (UTF-8), empty for keys that type nothing.
  const std::string& text() const { return text_; }
  /// Whether Shift is held.
  bool isShiftKeyDown() const { return mods_.shift; }
  /// Whether Ctrl is held.
  bool isControlKeyDown() const { return mods_.ctrl; }
  /// Whether Alt is held.
  bool isAltKeyDown() const { return mods_.alt; }

 private:
  int vk_;
  std::string text_;
  Modifiers mods_;
};

/// action (ids from UserAction up) and menuAction (MenuControl ids, popup menu commands).
class ActionEvent : public Event {
 public:
  /// An action or menuAction of `id` aimed at `target`.
  ActionEvent(EventKind kind, Object& target, int id) : Event(kind, target), id_(id) {}
  /// The action's id.
  int id() const { return id_; }

 private:
  int id_;
};

/// canArrive: the focus is about to move to the destination.
class MoveEvent : public Event {
 public:
  /// The focus about to move to `destination`, aimed at `target`.
  MoveEvent(Object& target, Object& destination) : Event(EventKind::CanArrive, target), destination_(&destination) {}
  /// The object the focus would move to.
  Object& getDestination() const { return *destination_; }

 private:
  Object* destination_;
};

/// changed: the user's edit is about to change a field's value (a key typed, or a control
/// entering a value for the user). committed: the user is done with the field (Return,
/// the focus leaving it, or a control's entry) and its value is to stand. A handler
/// refuses either with refuse(reason): the value stays as it was, the focus stays in the
/// field, and the reason goes to the status line.
class FieldEvent : public Event {
 public:
  /// A changed or committed event of `field`.
  FieldEvent(EventKind kind, Object& field, Value oldValue, Value newValue)
      : Event(kind, field), old_(std::move(oldValue)), new_(std::move(newValue)) {}
  /// changed: the value before the edit; committed: the value as last committed.
  const Value& oldValue() const { return old_; }
  /// The value the edit gives: the field's text as a string (unassigned when blank), or
  /// what a control entered (a date stays an rt::Date).
  const Value& newValue() const { return new_; }
  /// Refuses the edit or the commit; the reason (empty for none) goes to the status line.
  void refuse(std::string reason);
  /// The reason of a refusal; empty while none was given.
  const std::string& reason() const { return reason_; }

 private:
  Value old_, new_;
  std::string reason_;
};

}  // namespace rt
