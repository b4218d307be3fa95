/*
 * Works out, from an image's pixel size and scale, how large its buffer must be and how the
 * surface maps that buffer to units, and sends the compositor only the settings that changed since
 * the last call.
 */
#include "host/wayland/fractional_scale.h"

#include <algorithm>

#include "viewporter-client-protocol.h"

namespace host {

SurfaceScaling surfaceScaling(int imageW, int imageH, int scale, bool viewport) {
  // Whole units either way: a viewport that stretched an odd pixel over half a unit
  // would blur every column of the image.
  const int unitsW = (std::max(1, imageW) + scale - 1) / scale, unitsH = (std::max(1, imageH) + scale - 1) / scale;
  // At scale 2 an image 101 pixels wide takes 51 units, so its buffer is 102 pixels wide.
  SurfaceScaling s{unitsW * scale, unitsH * scale, scale};
  if (viewport) {
    s.bufferScale = 1;
    s.viewW = unitsW;
    s.viewH = unitsH;
  }
  return s;
}

SurfaceScale::SurfaceScale(wp_viewporter* viewporter, wl_surface* surface) : surface_(surface) {
  if (viewporter) viewport_ = wp_viewporter_get_viewport(viewporter, surface);
}

SurfaceScale::~SurfaceScale() {
  if (viewport_) wp_viewport_destroy(viewport_);
}

// Both requests are pending surface state: they take hold with the commit that follows.
SurfaceScaling SurfaceScale::apply(int imageW, int imageH, int scale) {
  const SurfaceScaling s = surfaceScaling(imageW, imageH, scale, viewport_ != nullptr);
  if (s == applied_) return s;
  // A bufferW of 0 marks that nothing was applied yet, as a real one is at least one unit.
  if (s.bufferScale != applied_.bufferScale || applied_.bufferW == 0)
    wl_surface_set_buffer_scale(surface_, s.bufferScale);
  if (viewport_ && (s.viewW != applied_.viewW || s.viewH != applied_.viewH))
    wp_viewport_set_destination(viewport_, s.viewW, s.viewH);
  applied_ = s;
  return s;
}

}  // namespace host
