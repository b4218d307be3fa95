/*
 * Draws the title bar into shared-memory buffers and shows it on a subsurface placed above the
 * parent's surface. A call to show() that changes something takes an idle buffer of the right size
 * or makes one, paints it through cairo and pixman, then attaches and commits it. From then on the
 * buffer counts as busy until the compositor's release event reaches the listener, so a frame
 * still being read is never painted over.
 */
#include "host/wayland/title_bar.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cairo.h>
#include <pixman.h>

#include <cerrno>
#include <cstring>

#include "host/wayland/connection.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/windows.h"
#include "runtime/error.h"

namespace host {
namespace {

// A raised key with a cross, as the control-menu box is a raised key with a bar.
void paintCloseBox(render::Canvas& c, const render::PixelRect& box) {
  const int u = c.unit();
  const render::PixelRect key = box.inset(u);
  render::fillRect(c, key, rt::Gray);
  render::drawBevel(c, key, rt::White, rt::DarkGray, u);
  cairo_t* cr = c.cairo();
  render::setColor(cr, rt::Black);
  cairo_set_line_width(cr, 2 * u);
  // The cross starts 30% in from the key's edges: on a key 18 pixels wide, 5.4 pixels.
  const double in = key.w * 0.3;
  cairo_move_to(cr, key.x + in, key.y + in);
  cairo_line_to(cr, key.right() - in, key.bottom() - in);
  cairo_move_to(cr, key.right() - in, key.y + in);
  cairo_line_to(cr, key.x + in, key.bottom() - in);
  cairo_stroke(cr);
}

}  // namespace

TitleBar::TitleBar(WlConnection& connection, wl_surface* parent)
    : connection_(connection),
      surface_(wl_compositor_create_surface(connection.compositor())),
      subsurface_(wl_subcompositor_get_subsurface(connection.subcompositor(), surface_, parent)),
      surfaceScale_(connection.fractionalViewporter(), surface_) {
  // The position is pending state of the parent: it takes effect when the parent's surface is next
  // committed.
  wl_subsurface_set_position(subsurface_, 0, -Height);
  // Its frames need no commit of the window's.
  wl_subsurface_set_desync(subsurface_);
}

TitleBar::~TitleBar() {
  for (const auto& b : buffers_) {
    wl_buffer_destroy(b->buffer);
    munmap(b->pixels, b->bytes);
  }
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(surface_);
}

// A release clears only the flag; the buffer stays in the list for freeBuffer() to hand out again
// or destroy.
const wl_buffer_listener TitleBar::releaseListener = {
    .release =
        [](void* data, wl_buffer* buffer) {
          for (const auto& b : static_cast<TitleBar*>(data)->buffers_)
            if (b->buffer == buffer) b->busy = false;
        },
};

// The reference stays valid as the list grows, since each Buffer has its own allocation. Two
// frames in a row without a release between them need two buffers.
TitleBar::Buffer& TitleBar::freeBuffer(int w, int h) {
  for (const auto& b : buffers_)
    if (!b->busy && b->w == w && b->h == h) return *b;
  // A buffer of another size is not wanted again: the window's width is fixed.
  std::erase_if(buffers_, [](const std::unique_ptr<Buffer>& b) {
    // The compositor may still read a busy buffer, so it outlives this pass and goes in a later
    // one or in the destructor.
    if (b->busy) return false;
    wl_buffer_destroy(b->buffer);
    munmap(b->pixels, b->bytes);
    return true;
  });
  auto b = std::make_unique<Buffer>();
  b->w = w;
  b->h = h;
  // Four bytes a pixel, so 300 x 20 takes 24000; the casts come first so that the product is not
  // computed in int.
  b->bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  const int fd = memfd_create("solvane-title-bar", MFD_CLOEXEC);
  void* map = MAP_FAILED;
  if (fd >= 0 && ftruncate(fd, static_cast<off_t>(b->bytes)) == 0)
    map = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    // Saved first, as close() may overwrite errno.
    const int error = errno;
    if (fd >= 0) close(fd);
    throw rt::Error("cannot make the title bar's buffer for the Wayland compositor: " +
                    std::string(std::strerror(error)));
  }
  b->pixels = static_cast<std::uint32_t*>(map);
  wl_shm_pool* pool = wl_shm_create_pool(connection_.shm(), fd, static_cast<std::int32_t>(b->bytes));
  // XRGB has the compositor ignore the top byte, so the bar is opaque whatever alpha the drawing
  // leaves.
  b->buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and the mapping outlasts the descriptor, so neither
  // handle is needed further.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(b->buffer, &releaseListener, this);
  buffers_.push_back(std::move(b));
  return *buffers_.back();
}

// Cairo, pixman and the canvas's raw pointer all work on the same pixels, without a copy.
void TitleBar::paint(Buffer& b, int scale) const {
  if (!text_) text_ = std::make_unique<render::TextLayouts>();
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b.pixels),
                                                               CAIRO_FORMAT_ARGB32, b.w, b.h, b.w * 4);
  cairo_t* cr = cairo_create(image);
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, b.w, b.h, b.pixels, b.w * 4);
  // cairo_create() reports failure by status, never by null, while pixman returns null; both are
  // released before the throw below.
  const bool made = cairo_status(cr) == CAIRO_STATUS_SUCCESS && target;
  if (made) {
    const render::PixelRect all{0, 0, b.w, b.h};
    const int box = Height * scale;
    render::Canvas c{cr, render::PixelMap(scale, {0, 0}), *text_, pictures_, all, {&all, 1}, b.pixels, b.w, target,
                     all};
    text_->beginPaint();
    render::paintTitleBar(c, {0, 0, b.w - box, b.h}, title_, active_, false);
    // The title stops short of the box, so the ground behind the key is filled here in the bar's
    // colour.
    render::fillRect(c, {b.w - box, 0, box, b.h}, active_ ? render::ActiveTitle : render::InactiveTitle);
    paintCloseBox(c, {b.w - box, 0, box, b.h});
  }
  if (target) pixman_image_unref(target);
  cairo_destroy(cr);
  cairo_surface_destroy(image);
  if (!made) throw rt::Error("cannot draw the title bar: no memory");
}

void TitleBar::show(int width, int scale, const std::string& title, bool active) {
  // A width of 0 means the window has no size yet.
  if (width <= 0 || (width == width_ && scale == scale_ && title == title_ && active == active_)) return;
  width_ = width;
  scale_ = scale;
  title_ = title;
  active_ = active;
  const SurfaceScaling sized = surfaceScaling(width * scale, Height * scale, scale, false);
  Buffer& b = freeBuffer(sized.bufferW, sized.bufferH);
  paint(b, scale);
  // Scaling, buffer and damage are pending until the commit, which applies them together.
  surfaceScale_.apply(sized.bufferW, sized.bufferH, scale);
  wl_surface_attach(surface_, b.buffer, 0, 0);
  wl_surface_damage_buffer(surface_, 0, 0, b.w, b.h);
  wl_surface_commit(surface_);
  b.busy = true;
}

}  // namespace host
