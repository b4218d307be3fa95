#pragma once
// The title bar a toplevel draws for itself where the compositor draws none (weston,
// GNOME): a subsurface just above the window, in the look of the forms' title bars, with
// the title and a close box at its right end. It costs one small buffer and the faces the
// renderer opens anyway; libdecor's cost is in docs/rendering.md.

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/wayland/fractional_scale.h"
#include "render/pictures.h"
#include "render/text_layouts.h"

namespace host {

class WlConnection;

class TitleBar {
 public:
  // A form's title bar at scale 1, in surface units.
  static constexpr int Height = 20;

  // Above `parent`, once `parent` is committed.
  TitleBar(WlConnection& connection, wl_surface* parent);
  ~TitleBar();
  TitleBar(const TitleBar&) = delete;
  TitleBar& operator=(const TitleBar&) = delete;

  wl_surface* surface() const { return surface_; }
  // Draws it `width` units wide at `scale`; nothing when nothing changed.
  void show(int width, int scale, const std::string& title, bool active);
  // Whether surface-local `x` (units) is on the close box.
  bool onCloseBox(double x) const { return x >= width_ - Height && x < width_; }

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    std::size_t bytes = 0;
    int w = 0, h = 0;
    bool busy = false;
  };
  static const wl_buffer_listener releaseListener;
  Buffer& freeBuffer(int w, int h);
  void paint(Buffer& b, int scale) const;

  WlConnection& connection_;
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  SurfaceScale surfaceScale_;
  // The faces are opened at the first paint: a compositor that draws the title bar
  // never costs them.
  mutable std::unique_ptr<render::TextLayouts> text_;
  mutable render::Pictures pictures_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  int width_ = 0, scale_ = 0;
  std::string title_;
  bool active_ = false;
};

}  // namespace host
