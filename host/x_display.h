#pragma once
// One connection to the X server and what every window of a run shares of it: the
// screen, the atoms the windows set, and whether the server takes images through shared
// memory.

#include <xcb/xcb.h>

#include <array>
#include <memory>
#include <string>

namespace host {

// The atoms the host uses, interned together at start-up.
enum class Atom {
  WmProtocols,
  WmDeleteWindow,
  NetWmName,
  Utf8String,
  NetWmState,
  NetWmStateAbove,
  NetWmStateSkipTaskbar,
  NetWmWindowType,
  NetWmWindowTypeNormal,
  NetWmWindowTypePopupMenu,
  NetWmPid,
  MotifWmHints,
  NetWorkarea,
  NetCurrentDesktop,
  NetActiveWindow,
  WmClientMachine,
  Count,
};

class XDisplay {
 public:
  // nullptr when there is no X server to talk to, with the reason in `whyNot`.
  static std::unique_ptr<XDisplay> open(std::string& whyNot);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  xcb_connection_t* connection() const { return connection_; }
  const xcb_screen_t& screen() const { return *screen_; }
  xcb_window_t root() const { return screen_->root; }
  xcb_atom_t atom(Atom a) const { return atoms_[static_cast<std::size_t>(a)]; }
  // The display's name as DISPLAY gives it, for messages.
  const std::string& name() const { return name_; }
  // True once the server has gone away (closed, killed, the network gone).
  bool lost() const { return xcb_connection_has_error(connection_) != 0; }
  // What to tell the user once lost() is true.
  std::string lostReason() const;

 private:
  XDisplay() = default;

  xcb_connection_t* connection_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
  std::array<xcb_atom_t, static_cast<std::size_t>(Atom::Count)> atoms_{};
  std::string name_;
};

}  // namespace host
