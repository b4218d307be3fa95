#include "runtime/runtime.h"

// Delivers one event: the form's pre-filter, the target's handler and its containers'
// while they pass it up, then the built-in response. A failure ends the handler and goes
// to the error report; so does any other exception of form code (an out_of_range, a
// bad_alloc), named with the form, the object and the event. The runtime's own unwinding
// (SessionEnded, a script's failures) is no std::exception and passes through.

#include <exception>
#include <string>

#include "runtime/behavior.h"
#include "runtime/error.h"

namespace rt {
namespace {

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
    case EventKind::Changed: b.changed(static_cast<FieldEvent&>(e)); break;
    case EventKind::Committed: b.committed(static_cast<FieldEvent&>(e)); break;
  }
}

}  // namespace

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
    } catch (const std::exception& err) {
      reportError(objectMessage(o, "the " + std::string(eventKindName(e.kind())) + " handler failed: " + err.what()));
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

}  // namespace rt
