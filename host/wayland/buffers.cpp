#include "host/wayland/buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "render/renderer.h"
#include "runtime/error.h"

namespace host {
namespace {

// Two buffers let the compositor read one while we write the other. A compositor that
// reads a buffer until the next replaces it (wlroots' pixman renderer) gives the older
// one back within a fraction of a millisecond; a third buffer, the window's size again,
// only ever served a second paint in the same turn of the loop (a click's press, then
// the picker it opens), which now waits that fraction instead.
constexpr std::size_t MaxBuffers = 2;
// More stale areas than this in a buffer are taken as the one area around them all.
constexpr std::size_t MaxStaleAreas = 16;

void addArea(std::vector<render::PixelRect>& areas, const render::PixelRect& area) {
  if (area.empty()) return;
  for (const auto& a : areas)
    if (a.intersected(area) == area) return;
  areas.push_back(area);
  if (areas.size() > MaxStaleAreas) {
    render::PixelRect all;
    for (const auto& a : areas) all = all.united(a);
    areas.assign(1, all);
  }
}

}  // namespace

SurfaceBuffers::SurfaceBuffers(wl_shm* shm, wl_surface* surface, bool translucent, wp_viewporter* viewporter)
    : shm_(shm), surface_(surface), translucent_(translucent), surfaceScale_(viewporter, surface) {}

SurfaceBuffers::~SurfaceBuffers() {
  for (const auto& b : buffers_) {
    wl_buffer_destroy(b->buffer);
    munmap(b->pixels, b->bytes);
  }
}

const wl_buffer_listener SurfaceBuffers::releaseListener = {
    .release = [](void* data, wl_buffer* buffer) { static_cast<SurfaceBuffers*>(data)->released(buffer); },
};

SurfaceBuffers::Buffer* SurfaceBuffers::freeBuffer(int w, int h) {
  for (const auto& b : buffers_)
    if (!b->busy && !b->retired && b->w == w && b->h == h) return b.get();
  // Buffers of another size go now, or when the compositor gives them back.
  std::erase_if(buffers_, [&](const std::unique_ptr<Buffer>& b) {
    if (b->w == w && b->h == h) return false;
    b->retired = true;
    if (b->busy) return false;
    wl_buffer_destroy(b->buffer);
    munmap(b->pixels, b->bytes);
    return true;
  });
  if (buffers_.size() >= MaxBuffers) return nullptr;
  auto b = std::make_unique<Buffer>();
  b->w = w;
  b->h = h;
  const int stride = w * 4;
  b->bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
  const int fd = memfd_create("solvane-surface", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(b->bytes)) != 0) {
    if (fd >= 0) close(fd);
    throw rt::Error("cannot make a " + std::to_string(w) + " x " + std::to_string(h) +
                    " buffer for the Wayland compositor: " + std::strerror(errno));
  }
  void* map = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    close(fd);
    throw rt::Error("cannot map a buffer for the Wayland compositor: " + std::string(std::strerror(errno)));
  }
  b->pixels = static_cast<std::uint32_t*>(map);
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(b->bytes));
  b->buffer =
      wl_shm_pool_create_buffer(pool, 0, w, h, stride, translucent_ ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(b->buffer, &releaseListener, this);
  b->stale.assign(1, {0, 0, w, h});
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

void SurfaceBuffers::write(Buffer& b, const render::PixelRect& area) const {
  // Buffer pixels beyond the image (a size rounded up to the scale) stay clear.
  const render::PixelRect image{-view_.x, -view_.y, renderer_->width(), renderer_->height()};
  const std::size_t srcStride = static_cast<std::size_t>(renderer_->stride()) / 4;
  const std::uint32_t* src = renderer_->pixels();
  auto copy = [&](const render::PixelRect& r) {
    if (r.empty()) return;
    for (int y = r.y; y < r.bottom(); ++y)
      std::memcpy(b.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(b.w) + r.x,
                  src + static_cast<std::size_t>(y + view_.y) * srcStride + (r.x + view_.x),
                  static_cast<std::size_t>(r.w) * 4);
    b.written = b.written.united(r);
  };
  // A new buffer is clear: only what was written into it needs clearing again, so that
  // a surface the output's size costs memory only where forms have shown.
  const render::PixelRect clear = translucent_ ? area.intersected(b.written) : area;
  if (translucent_ || area.intersected(image) != area) {
    for (int y = clear.y; y < clear.bottom(); ++y)
      std::memset(b.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(b.w) + clear.x, 0,
                  static_cast<std::size_t>(clear.w) * 4);
  }
  if (!src) return;
  if (!translucent_) {
    copy(area.intersected(image));
    return;
  }
  for (const auto& part : parts_)
    copy(area.intersected({part.x - view_.x, part.y - view_.y, part.w, part.h}).intersected(image));
}

void SurfaceBuffers::show(const render::Renderer& renderer, const render::PixelRect& view,
                          const std::vector<render::PixelRect>& damage, const std::vector<render::PixelRect>& parts) {
  if (view.w != view_.w || view.h != view_.h || renderer.scale() != scale_) waiting_.assign(1, {0, 0, view.w, view.h});
  renderer_ = &renderer;
  view_ = view;
  parts_ = parts;
  for (const auto& d : damage)
    addArea(waiting_, render::PixelRect{d.x - view.x, d.y - view.y, d.w, d.h}.intersected({0, 0, view.w, view.h}));
  commit();
}

void SurfaceBuffers::commit() {
  if (waiting_.empty() || !renderer_) return;
  const int scale = renderer_->scale();
  const SurfaceScaling sized = surfaceScaling(view_.w, view_.h, scale, false);
  const int w = sized.bufferW, h = sized.bufferH;
  Buffer* b = freeBuffer(w, h);
  if (!b) return;  // released() commits what waits
  for (const auto& d : waiting_) addArea(b->stale, d);
  for (const auto& area : b->stale) write(*b, area.intersected({0, 0, w, h}));
  b->stale.clear();
  for (const auto& other : buffers_)
    if (other.get() != b)
      for (const auto& d : waiting_) addArea(other->stale, d);
  surfaceScale_.apply(view_.w, view_.h, scale);
  scale_ = scale;
  wl_surface_attach(surface_, b->buffer, 0, 0);
  for (const auto& d : waiting_) wl_surface_damage_buffer(surface_, d.x, d.y, d.w, d.h);
  wl_surface_commit(surface_);
  b->busy = true;
  waiting_.clear();
  shown_ = true;
}

void SurfaceBuffers::released(wl_buffer* buffer) {
  for (auto it = buffers_.begin(); it != buffers_.end(); ++it) {
    Buffer& b = **it;
    if (b.buffer != buffer) continue;
    b.busy = false;
    if (b.retired) {
      wl_buffer_destroy(b.buffer);
      munmap(b.pixels, b.bytes);
      buffers_.erase(it);
    }
    break;
  }
  commit();
}

}  // namespace host
