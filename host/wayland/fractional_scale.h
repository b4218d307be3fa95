#pragma once
// How a surface shows buffers drawn at one of the renderer's whole scales. Where the
// compositor scales surfaces by fractions (it offers fractional-scale-v1) and has
// viewporter, a buffer goes at buffer scale 1 with a viewport the surface's size in
// units, so that a 125 % or 150 % output gets the scale-2 image brought down once;
// elsewhere the buffer scale says the image's scale.

#include <wayland-client.h>

struct wp_viewport;
struct wp_viewporter;

namespace host {

// What a buffer of an image drawn at `scale` is and how the surface takes it.
struct SurfaceScaling {
  int bufferW = 0, bufferH = 0;  // pixels: the image's, rounded up to whole units
  int bufferScale = 1;           // wl_surface.set_buffer_scale
  int viewW = 0, viewH = 0;      // the viewport's destination in units; 0 without one
  friend bool operator==(const SurfaceScaling&, const SurfaceScaling&) = default;
};

// For an image of `imageW` x `imageH` pixels at `scale`, shown through a viewport or not.
SurfaceScaling surfaceScaling(int imageW, int imageH, int scale, bool viewport);

class SurfaceScale {
 public:
  // `viewporter`: the compositor's, where it scales by fractions; nullptr elsewhere.
  SurfaceScale(wp_viewporter* viewporter, wl_surface* surface);
  ~SurfaceScale();
  SurfaceScale(const SurfaceScale&) = delete;
  SurfaceScale& operator=(const SurfaceScale&) = delete;

  // Sets the surface's scale for the next buffer, of an image `imageW` x `imageH` drawn
  // at `scale`, and says how large that buffer is to be.
  SurfaceScaling apply(int imageW, int imageH, int scale);

 private:
  wl_surface* surface_;
  wp_viewport* viewport_ = nullptr;
  SurfaceScaling applied_;
};

}  // namespace host
