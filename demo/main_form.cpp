#include "demo/main_form.h"

#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace demo {

bool IsItInside(const rt::Object& u, std::string_view s) {
  const std::string full = u.fullName();
  std::string_view rest = full;
  while (true) {
    const auto dot = rest.find('.');
    if (rt::sameName(rest.substr(0, dot), s)) return true;
    if (dot == std::string_view::npos) return false;
    rest.remove_prefix(dot + 1);
  }
}

MainForm& MainForm::of(rt::Form& form) {
  if (auto* main = dynamic_cast<MainForm*>(form.root().behavior())) return *main;
  throw rt::Error(form.root(), "is not the demo form");
}

void MainForm::open(rt::Event& e) {
  if (e.isPreFilter()) return;
  form().setVerticalScrollBar(MyVScroll);
  SetUpPrimary();
}

// The form has no nested folder, so the primary folder is the only one to set up.
void MainForm::SetUpPrimary() { form().get("a_").call("Setup"); }

void MainForm::close(rt::Event& e) {
  if (e.isPreFilter()) return;
  // Hidden first, so that the folder putting its pages back is never seen.
  form().hide();
  runtime().sleep();
  form().setVerticalScrollBar(true);
  runtime().sleep();
  runtime().message("");
}

void MainForm::menuAction(rt::ActionEvent& e) {
  if (e.isPreFilter()) return;
  // The window's size follows the folder's outline; it must not change.
  if (e.id() == rt::MenuControlMaximize || e.id() == rt::MenuControlSize) e.disableDefault();
}

void MainForm::canArrive(rt::MoveEvent& e) {
  if (!e.isPreFilter()) return;
  try {
    const rt::Object& u = e.getDestination();
    if (currentTabName_ && IsItInside(u, *currentTabName_)) return;
    if (IsItInside(u, ViewFrame)) return;
  } catch (const rt::Error&) {
    // Whatever went wrong, the focus stays where it is.
  }
  e.setErrorCode(rt::CanNotArrive);
}

void MainForm::keyPhysical(rt::KeyEvent& e) {
  int step = 0;
  if (e.isControlKeyDown() && !e.isAltKeyDown()) {
    if (e.vCharCode() == rt::VK_Next) step = 1;
    if (e.vCharCode() == rt::VK_Prior) step = -1;
    if (e.vCharCode() == rt::VK_Tab) step = e.isShiftKeyDown() ? -1 : 1;
  }
  if (step == 0) {
    e.passUp();
    return;
  }
  // Taken here, before the focused object: its own use of the key does not run too.
  e.disableDefault();
  e.setErrorCode(rt::UserError);
  form().get("a_").call("StepTab", {rt::Value(static_cast<long>(step))});
}

rt::Value MainForm::call(std::string_view method, std::vector<rt::Value>& args) {
  if (rt::sameName(method, "SetUpPrimary")) {
    SetUpPrimary();
    return {};
  }
  if (rt::sameName(method, "IsItInside")) {
    rt::Object* u = arg<rt::Object*>(method, args, 0);
    if (!u) throw rt::Error(self(), "IsItInside: no object given");
    return IsItInside(*u, arg<std::string>(method, args, 1));
  }
  if (rt::sameName(method, "SetCurrentTabName")) {
    currentTabName_ = arg<std::string>(method, args, 0);
    return {};
  }
  if (rt::sameName(method, "CurrentTabName")) return currentTabName_ ? rt::Value(*currentTabName_) : rt::Value();
  return Behavior::call(method, args);
}

void CloseButton::pushButton(rt::Event&) { form().close(); }

}  // namespace demo
