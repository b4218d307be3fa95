#pragma once
// Copies areas of the renderer's image into server pixmaps: through one shared-memory
// segment where the server has MIT-SHM and can reach our memory (a local server), else as
// plain image requests (a remote one, as over ssh -X). Areas lie one after the other in
// the segment, frame after frame; once it is full, writing starts again at its beginning
// when the server has read what is there. The segment grows with the largest frame up to
// a limit; beyond it a frame goes in parts. Pixels are converted to the screen's layout
// on the way (host/pixel_format.h).

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "render/pixels.h"
#include "render/renderer.h"

namespace host {

class XDisplay;

// Rows of 32-bit pixels, red in bits 16-23: the renderer's image, or any other.
struct ImageRows {
  ImageRows(const std::uint32_t* p, int s) : pixels(p), stride(s) {}
  // Implicit: the windows put the renderer's image as it is.
  ImageRows(const render::Renderer& image) : pixels(image.pixels()), stride(image.stride()) {}
  const std::uint32_t* pixels;
  int stride;  // in bytes
};

// The most the segment grows to, unless one row needs more: a frame larger than this
// waits for the server once for each segment's worth.
inline constexpr std::size_t SegmentLimit = std::size_t{256} * 1024;

class ImageTransfer {
 public:
  explicit ImageTransfer(XDisplay& display, std::size_t segmentLimit = SegmentLimit);
  ~ImageTransfer();
  ImageTransfer(const ImageTransfer&) = delete;
  ImageTransfer& operator=(const ImageTransfer&) = delete;

  // Asks the server now to attach the segment that putting `area` will take (a window's
  // first frame), so that its answer is in by the time that frame is put: the put then
  // does not wait for it.
  void prepare(const render::PixelRect& area);
  // Copies `area` (image pixels) of `image` to (x, y) of `target`, a pixmap of the
  // screen's depth.
  void put(ImageRows image, const render::PixelRect& area, xcb_drawable_t target, int x, int y);
  // Marks the end of a frame's puts and sends them. Nothing waits for the server here: a
  // later frame does, if it needs the room these puts take and they are not yet read.
  void finish();
  bool sharesMemory() const { return segment_ != 0; }
  // How many times a put waited for the server to read the segment before writing on.
  long waits() const { return waits_; }

 private:
  // Room for `bytes` more in the segment, from used_ on; false when there is no segment
  // (plain puts then).
  bool makeRoom(std::size_t bytes);
  // What putting `area` takes of the segment at once: all of it, or its first band.
  std::size_t bytesAtOnce(const render::PixelRect& area) const;
  // Asks the server to attach a segment of `bytes`; attached() learns whether it could.
  void requestSegment(std::size_t bytes);
  bool attached();
  void releaseSegment();
  void waitForServer();
  void putPlain(ImageRows image, const render::PixelRect& area, xcb_drawable_t target, int x, int y);
  // Converts `area` of `image` into `to`, row after row.
  void copyRows(ImageRows image, const render::PixelRect& area, std::uint8_t* to) const;

  XDisplay& display_;
  std::size_t segmentLimit_;
  std::size_t pixelBytes_;
  xcb_gcontext_t gc_ = 0;
  bool shmUsable_ = false;     // the server has MIT-SHM and reached our first segment
  std::uint32_t segment_ = 0;  // the server's id of the attached segment
  // A segment asked for and not yet confirmed: its system id, the attach request and a
  // request after it, whose reply says the server has answered the attach.
  struct Pending {
    int id;
    xcb_void_cookie_t attach;
    xcb_get_input_focus_cookie_t answered;
  };
  std::optional<Pending> pending_;
  std::uint8_t* memory_ = nullptr;
  std::size_t size_ = 0;
  std::size_t used_ = 0;                                  // from the segment's beginning
  std::optional<xcb_get_input_focus_cookie_t> inFlight_;  // answered once the last frame was read
  bool wroteSinceFinish_ = false;
  long waits_ = 0;
};

}  // namespace host
