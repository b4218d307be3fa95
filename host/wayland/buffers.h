#pragma once
// What one surface shows, in wl_shm buffers: two, each written again only after
// the compositor has released it, and then only where it is older than the picture, so
// that a key renews a few cells and never copies the whole image.

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "host/wayland/fractional_scale.h"
#include "render/pixels.h"

namespace render {
class Renderer;
}

namespace host {

class SurfaceBuffers {
 public:
  // `translucent`: what lies outside the parts shown is clear (a surface over the
  // desktop); else the whole view is the image's. `viewporter` as SurfaceScale takes it.
  SurfaceBuffers(wl_shm* shm, wl_surface* surface, bool translucent, wp_viewporter* viewporter = nullptr);
  ~SurfaceBuffers();
  SurfaceBuffers(const SurfaceBuffers&) = delete;
  SurfaceBuffers& operator=(const SurfaceBuffers&) = delete;

  // Commits the part `view` of the renderer's image (image pixels) at the renderer's
  // scale, renewing `damage` (image pixels); with `translucent`, only `parts` (image
  // pixels) are opaque. When every buffer is still the compositor's, the frame waits for
  // the first one released.
  void show(const render::Renderer& renderer, const render::PixelRect& view,
            const std::vector<render::PixelRect>& damage, const std::vector<render::PixelRect>& parts = {});
  // Whether a frame has been committed.
  bool shown() const { return shown_; }

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    std::size_t bytes = 0;
    int w = 0, h = 0;
    bool busy = false;                     // the compositor's until it releases it
    bool retired = false;                  // of an old size: destroyed on release
    std::vector<render::PixelRect> stale;  // buffer pixels older than the picture
    render::PixelRect written;             // around every pixel written into it
  };
  static const wl_buffer_listener releaseListener;
  Buffer* freeBuffer(int w, int h);
  // Brings `area` of `b` (buffer pixels) up to the picture.
  void write(Buffer& b, const render::PixelRect& area) const;
  void released(wl_buffer* buffer);
  void commit();

  wl_shm* shm_;
  wl_surface* surface_;
  bool translucent_;
  SurfaceScale surfaceScale_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  // What the frame being made shows: set by show, kept while it waits for a buffer.
  const render::Renderer* renderer_ = nullptr;
  render::PixelRect view_;
  std::vector<render::PixelRect> parts_;
  std::vector<render::PixelRect> waiting_;  // damage of frames not yet committed, view pixels
  int scale_ = 0;
  bool shown_ = false;
};

}  // namespace host
