/*
 * Puts the runtime's pointer shape on the seat's pointer. show() picks an image, made on first use
 * by arrow() or upArrow(), and commits it to one cursor surface used for both shapes. The pixels
 * come from the theme's file or from character art scaled up by drawn(), and both go through
 * upload(), which copies them into shared memory for the compositor. The buffers are kept until
 * the destructor, which still needs the connection open.
 */
#include "host/wayland/cursors.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/up_arrow.h"
#include "host/wayland/connection.h"
#include "host/wayland/cursor_file.h"

namespace host {
namespace {

// The theme's size when XCURSOR_SIZE says none, as the toolkits take it.
constexpr int DefaultCursorSize = 24;

// Text that is no number gives 0 from atoi and so the default, as does a size above 256.
int cursorSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const int n = size ? std::atoi(size) : 0;
  return n > 0 && n <= 256 ? n : DefaultCursorSize;
}

// A theme without the size asked for gives its nearest, which the scale may not divide:
// such an image is shown at scale 1.
int bufferScale(int w, int h, int scale) { return w % scale == 0 && h % scale == 0 ? scale : 1; }

// The arrow where no cursor theme is installed, as kUpArrow is drawn; its hot spot is the tip.
constexpr std::array<std::string_view, 16> kArrow{{
    "X               ",
    "XX              ",
    "X.X             ",
    "X..X            ",
    "X...X           ",
    "X....X          ",
    "X.....X         ",
    "X......X        ",
    "X.......X       ",
    "X........X      ",
    "X.....XXXXX     ",
    "X..X..X         ",
    "X.X X..X        ",
    "XX  X..X        ",
    "X    X..X       ",
    "     XXXX       ",
}};

}  // namespace

WlCursors::~WlCursors() {
  // The two never hold the same buffer, since upArrow() returns the arrow as a fallback without
  // storing it; none is destroyed twice.
  for (const auto& image : {arrow_, upArrow_})
    if (image && image->buffer) wl_buffer_destroy(image->buffer);
  if (surface_) wl_surface_destroy(surface_);
}

std::optional<WlCursors::Image> WlCursors::upload(const std::uint32_t* pixels, int w, int h, int hotX, int hotY,
                                                  int scale) {
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  const int fd = memfd_create("solvane-cursor", MFD_CLOEXEC);
  // A new memfd is empty: it needs its length before the mapping is written to.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    if (fd >= 0) close(fd);
    return std::nullopt;
  }
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    close(fd);
    return std::nullopt;
  }
  // The image never changes: the compositor's mapping is the one that stays.
  std::memcpy(map, pixels, bytes);
  munmap(map, bytes);
  wl_shm_pool* pool = wl_shm_create_pool(connection_.shm(), fd, static_cast<std::int32_t>(bytes));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  // libwayland duplicates the descriptor when it queues the request, and the buffer keeps the
  // pool's memory alive, so both can go here.
  close(fd);
  return Image{buffer, hotX, hotY, scale};
}

std::optional<WlCursors::Image> WlCursors::drawn(const std::array<std::string_view, 16>& art, int hotX, int hotY) {
  // Each character becomes a square of scale_ pixels: at scale 2 the image is 32 x 32, and pixel x
  // 5, y 3 takes row 1, column 2 of the art.
  const int size = 16 * scale_;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const char c = art[static_cast<std::size_t>(y / scale_)][static_cast<std::size_t>(x / scale_)];
      px[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
          c == 'X'   ? 0xff000000
          : c == '.' ? 0xffffffff
                     : 0;
    }
  return upload(px.data(), size, size, hotX * scale_, hotY * scale_, scale_);
}

WlCursors::Image WlCursors::arrow() {
  if (arrowTried_) return arrow_.value_or(Image{});
  // Set before trying, so a failure is remembered too and the theme's files are not searched again
  // at each call.
  arrowTried_ = true;
  const char* theme = std::getenv("XCURSOR_THEME");
  const std::vector<std::filesystem::path> dirs = cursorThemeDirs();
  for (const char* name : {"left_ptr", "default"}) {
    const auto file = findCursorFile(dirs, theme ? theme : "", name);
    // The size is in surface units and the file's in pixels: 24 at scale 2 looks for 48.
    const auto image = file ? loadCursorFile(*file, cursorSize() * scale_) : std::nullopt;
    // A name whose file is missing or unreadable gives way to the next, and after the last to the
    // drawn arrow.
    if (!image) continue;
    arrow_ = upload(image->pixels.data(), image->w, image->h, image->hotX, image->hotY,
                    bufferScale(image->w, image->h, scale_));
    if (arrow_) return *arrow_;
  }
  arrow_ = drawn(kArrow, 0, 0);
  return arrow_.value_or(Image{});
}

WlCursors::Image WlCursors::upArrow() {
  // Unlike the arrow, a failed up arrow is tried again at the next call.
  if (!upArrow_) upArrow_ = drawn(kUpArrow, kHotX, kHotY);
  return upArrow_ ? *upArrow_ : arrow();
}

void WlCursors::show(wl_pointer* pointer, std::uint32_t serial, rt::MouseShape shape) {
  if (!pointer) return;
  const Image image = shape == rt::MouseShape::UpArrow ? upArrow() : arrow();
  // No buffer to be had: the compositor's own pointer stays.
  if (!image.buffer) return;
  if (!surface_) surface_ = wl_compositor_create_surface(connection_.compositor());
  // Scale, buffer and damage are pending until the commit, so they change together. The protocol
  // wants the buffer's sides divisible by the scale, which bufferScale() and drawn() see to.
  wl_surface_set_buffer_scale(surface_, image.scale);
  wl_surface_attach(surface_, image.buffer, 0, 0);
  // Larger than any image, so the whole buffer is redrawn when the shape changes.
  wl_surface_damage_buffer(surface_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(surface_);
  // The hot spot is given in surface units, hence the division: pixel 9 at scale 2 becomes 4.
  wl_pointer_set_cursor(pointer, serial, surface_, image.hotX / image.scale, image.hotY / image.scale);
}

}  // namespace host
