#include "host/wayland/cursors.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <cstdlib>
#include <string>

#include "host/up_arrow.h"
#include "host/wayland/connection.h"

namespace host {
namespace {

// The theme's size when XCURSOR_SIZE says none, as the toolkits take it.
constexpr int DefaultCursorSize = 24;

int cursorSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const int n = size ? std::atoi(size) : 0;
  return n > 0 && n <= 256 ? n : DefaultCursorSize;
}

}  // namespace

WlCursors::~WlCursors() {
  if (upArrow_) wl_buffer_destroy(upArrow_->buffer);
  if (upArrowPixels_) munmap(upArrowPixels_, upArrowBytes_);
  if (theme_) wl_cursor_theme_destroy(theme_);
  if (surface_) wl_surface_destroy(surface_);
}

WlCursors::Image WlCursors::arrow() {
  if (!themeTried_) {
    themeTried_ = true;
    theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), cursorSize() * scale_, connection_.shm());
  }
  if (!theme_) return {};
  wl_cursor* cursor = wl_cursor_theme_get_cursor(theme_, "left_ptr");
  if (!cursor) cursor = wl_cursor_theme_get_cursor(theme_, "default");
  if (!cursor || cursor->image_count == 0) return {};
  wl_cursor_image* image = cursor->images[0];
  // A theme without the size asked for gives its nearest, which the scale may not divide.
  const int scale = image->width % scale_ == 0 && image->height % scale_ == 0 ? scale_ : 1;
  return {wl_cursor_image_get_buffer(image), static_cast<int>(image->hotspot_x), static_cast<int>(image->hotspot_y),
          scale};
}

WlCursors::Image WlCursors::upArrow() {
  if (upArrow_) return *upArrow_;
  const int size = 16 * scale_;
  upArrowBytes_ = static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4;
  const int fd = memfd_create("solvane-cursor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(upArrowBytes_)) != 0) {
    if (fd >= 0) close(fd);
    return arrow();
  }
  void* map = mmap(nullptr, upArrowBytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    close(fd);
    return arrow();
  }
  upArrowPixels_ = map;
  auto* px = static_cast<std::uint32_t*>(map);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const char c = kUpArrow[static_cast<std::size_t>(y / scale_)][static_cast<std::size_t>(x / scale_)];
      px[y * size + x] = c == 'X' ? 0xff000000 : c == '.' ? 0xffffffff : 0;
    }
  wl_shm_pool* pool = wl_shm_create_pool(connection_.shm(), fd, static_cast<std::int32_t>(upArrowBytes_));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, size, size, size * 4, WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  upArrow_ = Image{buffer, kHotX * scale_, kHotY * scale_, scale_};
  return *upArrow_;
}

void WlCursors::show(wl_pointer* pointer, std::uint32_t serial, rt::MouseShape shape) {
  if (!pointer) return;
  const Image image = shape == rt::MouseShape::UpArrow ? upArrow() : arrow();
  if (!image.buffer) {
    // No theme to be had: the compositor's own pointer stays.
    return;
  }
  if (!surface_) surface_ = wl_compositor_create_surface(connection_.compositor());
  wl_surface_set_buffer_scale(surface_, image.scale);
  wl_surface_attach(surface_, image.buffer, 0, 0);
  wl_surface_damage_buffer(surface_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(surface_);
  wl_pointer_set_cursor(pointer, serial, surface_, image.hotX / image.scale, image.hotY / image.scale);
}

}  // namespace host
