#pragma once
// A surface as an xdg_toplevel: its title, its app id, a fixed size, a title bar drawn by
// the compositor where it offers that, and the compositor's close kept for the input to
// act on.

#include <wayland-client.h>

#include <string>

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
  // The window's size in surface units, neither smaller nor larger.
  void setFixedSize(int w, int h);
  // Lets the compositor move the window with the pointer from the press `serial`.
  void move(wl_seat* seat, std::uint32_t serial);
  // True once the compositor asked the window to close; asking clears it.
  bool takeCloseRequest();

 private:
  static void configured(void* data, xdg_surface* surface, std::uint32_t serial);
  static void closed(void* data, xdg_toplevel* toplevel);

  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  std::string title_;
  int w_ = 0, h_ = 0;
  bool configured_ = false;
  bool closeRequested_ = false;
};

}  // namespace host
