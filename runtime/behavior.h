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

class Behavior {
 public:
  virtual ~Behavior() = default;

  Object& self() const { return *self_; }
  Form& form() const;
  Runtime& runtime() const;

  virtual void open(Event& e) { e.passUp(); }
  virtual void close(Event& e) { e.passUp(); }
  virtual void mouseDown(MouseEvent& e) { e.passUp(); }
  virtual void mouseUp(MouseEvent& e) { e.passUp(); }
  virtual void mouseClick(MouseEvent& e) { e.passUp(); }
  virtual void mouseMove(MouseEvent& e) { e.passUp(); }
  virtual void mouseEnter(MouseEvent& e) { e.passUp(); }
  virtual void mouseExit(MouseEvent& e) { e.passUp(); }
  virtual void mouseRightDown(MouseEvent& e) { e.passUp(); }
  virtual void mouseRightUp(MouseEvent& e) { e.passUp(); }
  virtual void mouseWheel(MouseEvent& e) { e.passUp(); }
  virtual void keyPhysical(KeyEvent& e) { e.passUp(); }
  virtual void timer(Event& e) { e.passUp(); }
  virtual void action(ActionEvent& e) { e.passUp(); }
  virtual void pushButton(Event& e) { e.passUp(); }
  virtual void canArrive(MoveEvent& e) { e.passUp(); }
  virtual void menuAction(ActionEvent& e) { e.passUp(); }
  virtual void changed(FieldEvent& e) { e.passUp(); }
  virtual void committed(FieldEvent& e) { e.passUp(); }

  // A custom method by name (compare with sameName). The default throws rt::Error
  // naming the object and the method.
  virtual Value call(std::string_view method, std::vector<Value>& args);

 protected:
  // Argument `i` of a custom method as type T; throws rt::Error naming the method.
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

// Binds a new B to the object of that name and kind on the form (the form itself for
// its own name); throws rt::Error naming the form file, the line and the object when it
// is missing, of another kind (naming both) or already bound.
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
