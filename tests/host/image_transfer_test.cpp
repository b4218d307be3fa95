// Images put into a server's pixmap and read back from it, on Xvfb screens of each
// depth the windows take: frames larger than the shared-memory segment, which go in
// bands that take turns in it, arrive whole, each pixel in the screen's own layout.
// Skips itself without Xvfb.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/display_process.h"
#include "host/image_transfer.h"
#include "host/x_display.h"

namespace {

using host_testing::DisplayProcess;

// A screen and a renderer's pixel (0xRRGGBB) as that screen keeps it, worked out here
// from the layout's definition.
struct Depth {
  const char* name;
  const char* screen;
  std::function<std::uint32_t(std::uint32_t r, std::uint32_t g, std::uint32_t b)> stored;
};
void PrintTo(const Depth& d, std::ostream* os) { *os << d.name; }

struct Frame {
  int w, h;
  std::vector<std::uint32_t> pixels;
};

// Every row of a frame its own colour, unlike the rows of the other frames: a band put
// from a segment written over too soon shows another band's rows.
Frame frame(int w, int h, int n) {
  Frame f{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      f.pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(
          ((y * 7 + n * 50) & 0xff) << 16 | ((x * 3 + y) & 0xff) << 8 | ((n * 90 + 255 - y) & 0xff));
  return f;
}

class Transfer : public testing::TestWithParam<Depth> {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    server_ = std::make_unique<DisplayProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "FD", "-screen", "0", GetParam().screen, "-nolisten", "tcp"});
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server_->display().c_str(), 1);
    std::string whyNot;
    display_ = host::XDisplay::open(whyNot);
    ASSERT_TRUE(display_) << whyNot;
    ASSERT_EQ(display_->unusable(), "");
  }

  // The pixmap's pixels as the server has them, one word each.
  std::vector<std::uint32_t> readBack(xcb_pixmap_t pixmap, int w, int h) {
    xcb_connection_t* c = display_->connection();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, w, h, ~0u), nullptr),
        std::free);
    if (!image) return {};
    const std::uint8_t* data = xcb_get_image_data(image.get());
    const std::size_t bytes = display_->pixelFormat().bytesPerPixel();
    const std::size_t stride = static_cast<std::size_t>(xcb_get_image_data_length(image.get())) / h;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = 0;
        std::memcpy(&p, data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * bytes, bytes);
        pixels.push_back(bytes == 4 ? p & 0x3fffffff : p);
      }
    return pixels;
  }

  std::unique_ptr<DisplayProcess> server_;
  std::unique_ptr<host::XDisplay> display_;
};

TEST_P(Transfer, FramesLargerThanTheSegmentArriveWhole) {
  xcb_connection_t* c = display_->connection();
  const int w = 200, h = 100;
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, display_->screen().root_depth, pixmap, display_->root(), w, h);
  // A segment of 8 kB takes 10 rows of a 200-pixel frame: ten bands a frame.
  constexpr std::size_t segment = std::size_t{8} * 1024;
  host::ImageTransfer transfer(*display_, segment);
  long waits = 0;
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const Frame f = frame(w, h, n);
    transfer.put({f.pixels.data(), w * 4}, {0, 0, w, h}, pixmap, 0, 0);
    transfer.finish();
    if (transfer.sharesMemory()) {
      // Each band after the first waits until the server has read the one before.
      const long frameBytes = long{h} * w * static_cast<long>(display_->pixelFormat().bytesPerPixel());
      EXPECT_GE(transfer.waits() - waits, frameBytes / static_cast<long>(segment));
      waits = transfer.waits();
    }
    const std::vector<std::uint32_t> shown = readBack(pixmap, w, h);
    ASSERT_EQ(shown.size(), f.pixels.size());
    int wrong = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const std::uint32_t p = f.pixels[i];
      const std::uint32_t want = GetParam().stored(p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff);
      if (shown[i] != want && wrong++ < 3)
        ADD_FAILURE() << "pixel " << i % w << "," << i / w << ": 0x" << std::hex << shown[i] << ", not 0x" << want;
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_TRUE(transfer.sharesMemory()) << "Xvfb has MIT-SHM: the segment was not used";
  xcb_free_pixmap(c, pixmap);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Transfer,
    testing::Values(
        Depth{"Depth24", "320x240x24", [](auto r, auto g, auto b) { return r << 16 | g << 8 | b; }},
        // 5, 6 and 5 bits: the high bits of each channel.
        Depth{"Depth16", "320x240x16", [](auto r, auto g, auto b) { return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; }},
        Depth{"Depth15", "320x240x15", [](auto r, auto g, auto b) { return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; }},
        // 10 bits each: the 8 bits with their top two again below them.
        Depth{"Depth30", "320x240x30",
              [](auto r, auto g, auto b) {
                auto ten = [](std::uint32_t v) { return v << 2 | v >> 6; };
                return ten(r) << 20 | ten(g) << 10 | ten(b);
              }}),
    [](const testing::TestParamInfo<Depth>& info) { return std::string(info.param.name); });

}  // namespace
