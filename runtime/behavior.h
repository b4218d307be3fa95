#pragma once
// Behaviour bound to one object: its event handlers and its custom methods.
// Every handler's default passes the event up to the container, so a class overrides
// only what its object handles.

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/event.h"
#include "runtime/value.h"

namespace rt {

class Form;
class Object;
class Runtime;
enum class Kind;

/// What a form library derives for each object that reacts: its handlers and custom
/// methods. Bind it with rt::bind when the form opens.
class Behavior {
 public:
  virtual ~Behavior() = default;

  /// The object this behaviour is bound to.
  Object& self() const { return *self_; }
  /// The form of that object.
  Form& form() const;
  /// The runtime that runs it.
  Runtime& runtime() const;

  // Handlers, one per rt::EventKind and named as it. Each default passes the event up to
  // the container; override those the object handles.
  virtual void open(Event& e) { e.passUp(); }            ///< the form opened (the form first, then each object)
  virtual void close(Event& e) { e.passUp(); }           ///< the form is closing
  virtual void mouseDown(MouseEvent& e) { e.passUp(); }  ///< the left button pressed on the object
  virtual void mouseUp(MouseEvent& e) { e.passUp(); }  ///< the left button released (to the object that got mouseDown)
  virtual void mouseClick(MouseEvent& e) { e.passUp(); }      ///< pressed and released over the object
  virtual void mouseMove(MouseEvent& e) { e.passUp(); }       ///< the pointer moved
  virtual void mouseEnter(MouseEvent& e) { e.passUp(); }      ///< the pointer came over the object
  virtual void mouseExit(MouseEvent& e) { e.passUp(); }       ///< the pointer left the object
  virtual void mouseRightDown(MouseEvent& e) { e.passUp(); }  ///< the right button pressed
  virtual void mouseRightUp(MouseEvent& e) { e.passUp(); }    ///< the right button released
  virtual void mouseWheel(MouseEvent& e) { e.passUp(); }      ///< the wheel turned
  virtual void keyPhysical(KeyEvent& e) { e.passUp(); }       ///< a key, to the focused object
  virtual void timer(Event& e) { e.passUp(); }                ///< the object's timer ran out
  virtual void action(ActionEvent& e) { e.passUp(); }         ///< an action posted or broadcast to the object
  virtual void pushButton(Event& e) { e.passUp(); }           ///< the button pushed (click, Return or Space)
  virtual void canArrive(MoveEvent& e) { e.passUp(); }        ///< the focus would move here; CanNotArrive refuses it
  virtual void menuAction(ActionEvent& e) { e.passUp(); }     ///< a window command of the control menu
  virtual void changed(FieldEvent& e) { e.passUp(); }         ///< an edit of the field; FieldEvent::refuse drops it
  virtual void committed(FieldEvent& e) {
    e.passUp();
  }  ///< the user is done with the field; FieldEvent::refuse keeps the focus there

  /// A custom method by name (compare with sameName). The default throws rt::Error
  /// naming the object and the method.
  virtual Value call(std::string_view method, std::vector<Value>& args);

 protected:
  /// Argument `i` of a custom method as type T; throws rt::Error naming the method.
  template <class T>
  const T& arg(std::string_view method, const std::vector<Value>& args, std::size_t i) const;

 private:
  friend class Object;
  Object* self_ = nullptr;
};

[[noreturn]] void throwBadArgument(const Object& o, std::string_view method, std::size_t i);

template <class T>
const T& Behavior::arg(std::string_view method, const std::vector<Value>& args, std::size_t i) const {
  if (i >= args.size() || !std::holds_alternative<T>(args[i])) throwBadArgument(self(), method, i);
  return std::get<T>(args[i]);
}

/// Binds a new B to the object of that name and kind on the form (the form itself for
/// its own name); throws rt::Error naming the form file, the line and the object when it
/// is missing, of another kind (naming both) or already bound.
template <class B>
B& bind(Form& form, std::string_view objectName, Kind kind);

}  // namespace rt

#include "runtime/form.h"

namespace rt {
template <class B>
B& bind(Form& form, std::string_view objectName, Kind kind) {
  Object& target = form.bindTarget(objectName, kind);
  auto owned = std::make_unique<B>();
  B& b = *owned;
  target.setBehavior(std::move(owned));
  return b;
}
}  // namespace rt
