#pragma once
// The help form's methods: it opens hidden, shows itself once opening is over (through
// an action it posts to itself) and closes from its Close button or on Escape.

#include "runtime/behavior.h"
#include "runtime/constants.h"

namespace help {

// Posted by the form to itself at the end of its open; its arrival shows the window.
inline constexpr int ShowAction = rt::UserAction + 1;

class CalhintForm final : public rt::Behavior {
 public:
  void open(rt::Event& e) override;
  void action(rt::ActionEvent& e) override;
  void keyPhysical(rt::KeyEvent& e) override;
};

class CloseButton final : public rt::Behavior {
 public:
  void pushButton(rt::Event& e) override;
};

}  // namespace help
