#include "host/image_transfer.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/x_display.h"

namespace host {

ImageTransfer::ImageTransfer(XDisplay& display, std::size_t segmentLimit)
    : display_(display), segmentLimit_(segmentLimit), pixelBytes_(display.pixelFormat().bytesPerPixel()) {
  xcb_connection_t* c = display_.connection();
  gc_ = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc_, display_.root(), XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  shmUsable_ = shm && shm->present;
}

ImageTransfer::~ImageTransfer() {
  // No wait for the server: it keeps its own mapping of the segment until it detaches it.
  releaseSegment();
  xcb_free_gc(display_.connection(), gc_);
}

bool ImageTransfer::makeRoom(std::size_t bytes) {
  if (pending_) return attached() && makeRoom(bytes);
  if (!shmUsable_) return false;
  // After the frames before, which the server may still be reading: a frame that follows
  // another at once (a click's press and release) does not wait for it.
  if (segment_ && used_ + bytes <= size_) return true;
  if (segment_ && bytes <= size_) {
    // Full: start again at the beginning once the server has read what is there. That is
    // the frames before this one, unless this one has put areas already.
    if (wroteSinceFinish_) finish();
    waitForServer();
    if (display_.lost()) return false;
    used_ = 0;
    return true;
  }
  // The requests queued so far still name the old segment; the server detaches it after
  // them, and keeps its own mapping until then.
  releaseSegment();
  requestSegment(std::min(std::max(bytes, 2 * size_), std::max(bytes, segmentLimit_)));
  return attached();
}

void ImageTransfer::prepare(const render::PixelRect& area) {
  if (shmUsable_ && !segment_ && !pending_ && !area.empty() && !display_.lost()) requestSegment(bytesAtOnce(area));
}

std::size_t ImageTransfer::bytesAtOnce(const render::PixelRect& area) const {
  const std::size_t rowBytes = static_cast<std::size_t>(area.w) * pixelBytes_;
  const std::size_t band = std::max<std::size_t>(1, segmentLimit_ / rowBytes);
  return rowBytes * std::min(static_cast<std::size_t>(area.h), band);
}

void ImageTransfer::requestSegment(std::size_t bytes) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) {
    shmUsable_ = false;
    return;
  }
  // What shmat gives for a segment it could not attach.
  void* const kNotAttached = reinterpret_cast<void*>(-1);  // NOLINT(performance-no-int-to-ptr)
  void* memory = shmat(id, nullptr, 0);
  if (memory == kNotAttached) {
    shmctl(id, IPC_RMID, nullptr);
    shmUsable_ = false;
    return;
  }
  xcb_connection_t* c = display_.connection();
  segment_ = xcb_generate_id(c);
  memory_ = static_cast<std::uint8_t*>(memory);
  size_ = bytes;
  used_ = 0;
  const xcb_void_cookie_t attach = xcb_shm_attach_checked(c, segment_, static_cast<std::uint32_t>(id), 1);
  pending_ = Pending{id, attach, xcb_get_input_focus(c)};
  xcb_flush(c);
}

bool ImageTransfer::attached() {
  if (!pending_) return segment_ != 0;
  const Pending p = *pending_;
  pending_.reset();
  // Once the reply after it is in, the check does not wait.
  xcb_generic_error_t* error = nullptr;
  if (display_.awaitReply(p.answered.sequence)) error = xcb_request_check(display_.connection(), p.attach);
  // Marked for removal now, the segment goes when both sides have let it go, even if
  // the process dies.
  shmctl(p.id, IPC_RMID, nullptr);
  if (!error && !display_.lost()) return true;
  // A server on another machine cannot attach our memory.
  std::free(error);
  shmdt(memory_);
  segment_ = 0;
  memory_ = nullptr;
  size_ = 0;
  shmUsable_ = false;
  return false;
}

void ImageTransfer::releaseSegment() {
  if (pending_) {
    xcb_discard_reply(display_.connection(), pending_->answered.sequence);
    shmctl(pending_->id, IPC_RMID, nullptr);
    pending_.reset();
  }
  if (!segment_) return;
  xcb_shm_detach(display_.connection(), segment_);
  shmdt(memory_);
  segment_ = 0;
  memory_ = nullptr;
  size_ = 0;
}

void ImageTransfer::waitForServer() {
  if (!inFlight_) return;
  ++waits_;
  display_.awaitReply(inFlight_->sequence);
  inFlight_.reset();
}

void ImageTransfer::put(ImageRows image, const render::PixelRect& area, xcb_drawable_t target, int x, int y) {
  // A server gone away takes nothing; xcb answers for it with zeros (the request length).
  if (area.empty() || !image.pixels || display_.lost()) return;
  const std::size_t rowBytes = static_cast<std::size_t>(area.w) * pixelBytes_;
  // A large area (a whole window's first frame) goes in bands, so that the segment, which
  // stays, is not as large as the largest window.
  const int band = static_cast<int>(std::max<std::size_t>(1, segmentLimit_ / rowBytes));
  if (area.h > band) {
    for (int top = 0; top < area.h; top += band)
      put(image, {area.x, area.y + top, area.w, std::min(band, area.h - top)}, target, x, y + top);
    return;
  }
  const std::size_t bytes = rowBytes * static_cast<std::size_t>(area.h);
  if (!makeRoom(bytes)) {
    putPlain(image, area, target, x, y);
    return;
  }
  wroteSinceFinish_ = true;
  copyRows(image, area, memory_ + used_);
  xcb_shm_put_image(display_.connection(), target, gc_, static_cast<std::uint16_t>(area.w),
                    static_cast<std::uint16_t>(area.h), 0, 0, static_cast<std::uint16_t>(area.w),
                    static_cast<std::uint16_t>(area.h), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    display_.screen().root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_,
                    static_cast<std::uint32_t>(used_));
  used_ += bytes;
}

void ImageTransfer::copyRows(ImageRows image, const render::PixelRect& area, std::uint8_t* to) const {
  const std::size_t rowBytes = static_cast<std::size_t>(area.w) * pixelBytes_;
  const auto* from = reinterpret_cast<const std::uint8_t*>(image.pixels);
  const auto stride = static_cast<std::size_t>(image.stride);
  for (int row = 0; row < area.h; ++row)
    convert(display_.pixelFormat(),
            reinterpret_cast<const std::uint32_t*>(from + static_cast<std::size_t>(area.y + row) * stride +
                                                   static_cast<std::size_t>(area.x) * 4),
            static_cast<std::size_t>(area.w), to + rowBytes * static_cast<std::size_t>(row));
}

void ImageTransfer::putPlain(ImageRows image, const render::PixelRect& area, xcb_drawable_t target, int x, int y) {
  xcb_connection_t* c = display_.connection();
  // In bytes; what one request may carry, less its header. 0 once the connection broke.
  const std::size_t most = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
  const std::size_t header = 64;
  const std::size_t rowBytes = static_cast<std::size_t>(area.w) * pixelBytes_;
  if (most < header + rowBytes) return;
  const int band = static_cast<int>((most - header) / rowBytes);
  std::vector<std::uint8_t> rows;
  for (int top = area.y; top < area.bottom(); top += band) {
    const int h = std::min(band, area.bottom() - top);
    rows.resize(rowBytes * static_cast<std::size_t>(h));
    copyRows(image, {area.x, top, area.w, h}, rows.data());
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, target, gc_, static_cast<std::uint16_t>(area.w),
                  static_cast<std::uint16_t>(h), static_cast<std::int16_t>(x),
                  static_cast<std::int16_t>(y + top - area.y), 0, display_.screen().root_depth,
                  static_cast<std::uint32_t>(rows.size()), rows.data());
  }
}

void ImageTransfer::finish() {
  if (wroteSinceFinish_) {
    // The server answers in order: once this reply is in, every put before it was read.
    xcb_connection_t* c = display_.connection();
    if (inFlight_) xcb_discard_reply(c, inFlight_->sequence);
    inFlight_ = xcb_get_input_focus(c);
    wroteSinceFinish_ = false;
  }
  xcb_flush(display_.connection());
}

}  // namespace host
