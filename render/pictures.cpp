/*
 * Copies a picture's pixels into a Cairo surface on first request and returns that surface on
 * later ones. Entries hold the picture weakly, so the cache never keeps one alive; sweep() frees
 * the surfaces of expired ones.
 */
#include "render/pictures.h"

#include <cstdint>

#include "render/draw.h"

namespace render {

Pictures::~Pictures() {
  for (auto& [key, e] : entries_) cairo_surface_destroy(e.surface);
}

cairo_surface_t* Pictures::surface(const std::shared_ptr<const rt::Picture>& picture) {
  Entry& e = entries_[picture.get()];
  // A picture freed and another made at the same address must not reuse the old surface.
  if (e.surface && e.picture.lock() == picture) return e.surface;
  if (e.surface) cairo_surface_destroy(e.surface);
  e.surface = nullptr;
  const rt::Picture& p = *picture;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.height);
  if (cairo_status_t status = cairo_surface_status(s); status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    // Erased so that no entry without a surface stays behind; `e` dangles from here on.
    entries_.erase(picture.get());
    checkMade(status, "the image of a picture of " + pixelSize(p.width, p.height));
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p.height; ++y) {
    // The stride counts bytes, so the row is found before the cast; the wide type keeps the
    // product from overflowing int.
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
    for (int x = 0; x < p.width; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * p.width + x;
      // Pixels missing from a short array take the default colour.
      rt::Color c = i < p.pixels.size() ? p.pixels[i] : rt::Color{};
      // Red 1, green 2, blue 3 give 0xff010203.
      row[x] = 0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
  }
  cairo_surface_mark_dirty(s);
  e.picture = picture;
  e.surface = s;
  return s;
}

void Pictures::sweep() {
  std::erase_if(entries_, [](auto& kv) {
    if (!kv.second.picture.expired()) return false;
    cairo_surface_destroy(kv.second.surface);
    return true;
  });
}

}  // namespace render
