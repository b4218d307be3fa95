#pragma once
// A surface as an xdg_toplevel: its title, its app id, a fixed size, a title bar drawn by
// the compositor where it offers that and of its own elsewhere, and the compositor's
// close, or its own close box's, kept for the input to act on.

#include <wayland-client.h>

#include <memory>
#include <string>

#include "host/wayland/title_bar.h"

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace host {

class WlConnection;

class Toplevel {
 public:
  // A window of `w` x `h` surface units (0: its size is free). Waits for the
  // compositor's first configure, after which the surface may show a buffer; the
  // connection is lost when that fails.
  Toplevel(WlConnection& connection, const std::string& title, const std::string& appId, int w, int h);
  ~Toplevel();
  Toplevel(const Toplevel&) = delete;
  Toplevel& operator=(const Toplevel&) = delete;

  wl_surface* surface() const { return surface_; }
  // What popups of the window name as their parent.
  xdg_surface* xdgSurface() const { return xdgSurface_; }
  void setTitle(const std::string& title);
  // The window's size in surface units, neither smaller nor larger, title bar aside.
  void setFixedSize(int w, int h);
  // The scale its own title bar is drawn at: the renderer's.
  void setScale(int scale);
  // Its own title bar's surface, just above surface(); nullptr where the compositor
  // draws the title bar.
  wl_surface* titleBarSurface() const { return titleBar_ ? titleBar_->surface() : nullptr; }
  // A press at `x` (units) on its own title bar with `serial`: the close box asks to
  // close, the rest moves the window.
  void titleBarPressed(double x, wl_seat* seat, std::uint32_t serial);
  // Lets the compositor move the window with the pointer from the press `serial`.
  void move(wl_seat* seat, std::uint32_t serial);
  // True once the compositor asked the window to close; asking clears it.
  bool takeCloseRequest();

 private:
  static void configured(void* data, xdg_surface* surface, std::uint32_t serial);
  static void closed(void* data, xdg_toplevel* toplevel);
  static void toplevelConfigured(void* data, xdg_toplevel* toplevel, std::int32_t w, std::int32_t h, wl_array* states);
  void applySize();
  void showTitleBar();

  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  bool serverDecorated_ = false;  // as the compositor's last word on it says
  std::unique_ptr<TitleBar> titleBar_;
  std::string title_;
  int w_ = 0, h_ = 0, scale_ = 1;
  bool active_ = false;
  bool configured_ = false;
  bool closeRequested_ = false;
};

}  // namespace host
