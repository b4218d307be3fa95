#pragma once
// Owning handles for Cairo and pixman objects, so that a paint that throws halfway
// releases what it made.

#include <cairo.h>
#include <pixman.h>

#include <memory>

namespace render {

struct CairoSurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoContextRelease {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PixmanImageRelease {
  void operator()(pixman_image_t* i) const { pixman_image_unref(i); }
};

using SurfaceHandle = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using ContextHandle = std::unique_ptr<cairo_t, CairoContextRelease>;
using PixmanImageHandle = std::unique_ptr<pixman_image_t, PixmanImageRelease>;

// A pixman region, initialised empty and finished when it goes.
class PixmanRegion {
 public:
  PixmanRegion() { pixman_region32_init(&region_); }
  ~PixmanRegion() { pixman_region32_fini(&region_); }
  PixmanRegion(const PixmanRegion&) = delete;
  PixmanRegion& operator=(const PixmanRegion&) = delete;
  pixman_region32_t* get() { return &region_; }

 private:
  pixman_region32_t region_;
};

}  // namespace render
