#pragma once
// One connection to the X server and what every window of a run shares of it: the
// screen and its pixel layout, the atoms the windows set. Connecting and every wait for
// an answer of the host's own have a bound (server_watch.h).

#include <xcb/xcb.h>

#include <array>
#include <memory>
#include <string>

#include "host/pixel_format.h"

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
  // nullptr when there is no X server to talk to (none, or one that did not answer the
  // connection within the bound), with the reason in `whyNot`.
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
  // How the screen's pixels are laid out.
  const PixelFormat& pixelFormat() const { return format_; }
  // The X resource database (the root window's RESOURCE_MANAGER) as it was when the
  // connection opened; "" without one.
  const std::string& resources() const { return resources_; }
  // "" when windows can show the renderer's pixels on this screen; else why not (an 8-bit
  // PseudoColor screen), in one line.
  const std::string& unusable() const { return unusable_; }
  // True once the server has gone away (closed, killed, the network gone) or stopped
  // answering.
  bool lost() const;
  // Waits until the server has answered every request sent so far, at most the bound;
  // false, with the connection given up, when it did not or the connection broke. After
  // it the replies of those requests are in: reading them does not wait.
  bool sync();
  // Waits as sync() does for the reply to request `sequence`, and drops it.
  bool awaitReply(unsigned int sequence);
  // What to tell the user once lost() is true.
  std::string lostReason() const;

 private:
  XDisplay() = default;
  // Why the connection broke, in words.
  std::string failure() const;

  xcb_connection_t* connection_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
  std::array<xcb_atom_t, static_cast<std::size_t>(Atom::Count)> atoms_{};
  std::string name_;
  PixelFormat format_;
  std::string unusable_;
  std::string resources_;
};

}  // namespace host
