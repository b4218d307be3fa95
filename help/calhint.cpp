#include "help/calhint.h"

#include "runtime/form.h"
#include "runtime/runtime.h"

namespace help {

void CalhintForm::open(rt::Event& e) {
  // The objects' own open events reach this handler first; they need nothing here.
  if (e.isPreFilter()) return;
  // Opening runs with the window hidden so that the user never sees a half-built form;
  // the posted action shows it once every object has opened and been painted.
  form().hide();
  runtime().sleep();
  e.doDefault();
  runtime().sleep();
  self().postAction(ShowAction);
}

void CalhintForm::action(rt::ActionEvent& e) {
  if (e.isPreFilter() || e.id() != ShowAction) return;
  form().show();
}

void CalhintForm::keyPhysical(rt::KeyEvent& e) {
  // Seen first whichever object has the focus: Escape closes a help window everywhere.
  if (e.vCharCode() != rt::VK_Escape || e.isControlKeyDown() || e.isAltKeyDown()) return e.passUp();
  e.setErrorCode(rt::UserError);
  form().close();
}

void CloseButton::pushButton(rt::Event&) { form().close(); }

}  // namespace help
