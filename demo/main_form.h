#pragma once
// The demo window's own behaviour: it sets its folder up when it opens, tidies itself
// when it closes, refuses to be maximised or sized, and keeps the keyboard focus on the
// page the folder shows. It also holds the variables its objects share.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/behavior.h"
#include "runtime/form.h"

namespace demo {

// True when `u` is an object named `s` or lies inside one, at any depth.
bool IsItInside(const rt::Object& u, std::string_view s);

class MainForm final : public rt::Behavior {
 public:
  // Objects inside an object of this name may take the focus whichever page is shown.
  static constexpr std::string_view ViewFrame = "ViewFrame";
  // The window shows no vertical scroll bar while it runs: the pages not shown lie far
  // below the part in view.
  static constexpr bool MyVScroll = false;

  // The MainForm behaviour of a demo form; throws rt::Error naming the form otherwise.
  static MainForm& of(rt::Form& form);

  void open(rt::Event& e) override;
  void close(rt::Event& e) override;
  void menuAction(rt::ActionEvent& e) override;
  void canArrive(rt::MoveEvent& e) override;
  // Ctrl+Page Down and Ctrl+Tab show the next page, Ctrl+Page Up and Ctrl+Shift+Tab the
  // one before, wherever the focus is, as every toolkit's tabs do.
  void keyPhysical(rt::KeyEvent& e) override;
  // "SetUpPrimary"(), "IsItInside"(object, name), and the folder's "SetCurrentTabName"(name)
  // and "CurrentTabName"().
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

  void SetUpPrimary();

  // The picker form, once a date box has found or opened it; shared by all date boxes.
  rt::FormRef Calpick;
  // The shown page, as the folder last wrote it; unset until it first shows one.
  const std::optional<std::string>& currentTabName() const { return currentTabName_; }

 private:
  std::optional<std::string> currentTabName_;
};

// The folder's Close button: closes the demo form.
class CloseButton final : public rt::Behavior {
 public:
  void pushButton(rt::Event& e) override;
};

}  // namespace demo
