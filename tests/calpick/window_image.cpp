// Writes what a window shows as a PNG, read from the X server: for golden images of the
// real window.
//   calpick_window_image WINDOW-ID FILE.png

#include <cairo.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: calpick_window_image WINDOW-ID FILE.png\n";
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::cerr << "calpick_window_image: cannot open the display\n";
    return 2;
  }
  const auto w = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  xcb_get_image_reply_t* img =
      g ? xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u),
                              nullptr)
        : nullptr;
  // A depth-24 window in Z format is 32 bits a pixel, X R G B in native order: Cairo's.
  if (!img || g->depth != 24 ||
      xcb_get_image_data_length(img) != static_cast<int>(std::size_t{g->width} * g->height * 4)) {
    std::cerr << "calpick_window_image: cannot read window " << argv[1] << " as 24-bit pixels\n";
    return 1;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, g->width, g->height);
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const auto* src = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img));
  for (int y = 0; y < g->height; ++y)
    for (int x = 0; x < g->width; ++x) {
      const std::uint32_t opaque = src[y * g->width + x] | 0xff000000u;  // the X byte is undefined
      std::memcpy(dst + std::ptrdiff_t{y} * stride + std::ptrdiff_t{x} * 4, &opaque, 4);
    }
  cairo_surface_mark_dirty(s);
  const bool written = cairo_surface_write_to_png(s, argv[2]) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  std::free(img);
  std::free(g);
  xcb_disconnect(c);
  if (!written) std::cerr << "calpick_window_image: cannot write " << argv[2] << "\n";
  return written ? 0 : 1;
}
