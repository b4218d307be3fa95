#include "host/cursors.h"

#include <xcb/xcb_cursor.h>

#include <array>
#include <string_view>
#include <vector>

#include "host/up_arrow.h"
#include "host/x_display.h"

namespace host {
namespace {

// A 1-bit pixmap of `size` x `size` pixels with the bits `on` decides, in the server's
// bitmap layout.
xcb_pixmap_t bitmap(XDisplay& display, int size, const auto& on) {
  xcb_connection_t* c = display.connection();
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int pad = setup->bitmap_format_scanline_pad;
  const int rowBytes = (size + pad - 1) / pad * pad / 8;
  const bool lsbFirst = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(rowBytes * size), 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (on(x, y))
        bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes) + static_cast<std::size_t>(x / 8)] |=
            lsbFirst ? 1 << (x % 8) : 0x80 >> (x % 8);
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, 1, pixmap, display.root(), static_cast<std::uint16_t>(size), static_cast<std::uint16_t>(size));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  xcb_put_image(c, XCB_IMAGE_FORMAT_XY_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(size),
                static_cast<std::uint16_t>(size), 0, 0, 0, 1, static_cast<std::uint32_t>(bits.size()), bits.data());
  xcb_free_gc(c, gc);
  return pixmap;
}

}  // namespace

Cursors::~Cursors() {
  xcb_connection_t* c = display_.connection();
  if (upArrow_) xcb_free_cursor(c, upArrow_);
  if (arrow_) xcb_free_cursor(c, arrow_);
  if (theme_) xcb_cursor_context_free(theme_);
}

xcb_cursor_t Cursors::cursor(rt::MouseShape shape) {
  if (shape == rt::MouseShape::UpArrow) {
    if (!upArrow_ && !display_.lost()) upArrow_ = makeUpArrow();
    return upArrow_;
  }
  // The theme reads replies it does not check: on a connection gone away, from before a
  // step or during one, it would read through a null one.
  if (!arrow_ && !display_.lost()) {
    // The theme's own arrow, as every other window shows; the X core arrow without one.
    if (!theme_ &&
        xcb_cursor_context_new(display_.connection(), const_cast<xcb_screen_t*>(&display_.screen()), &theme_) < 0)
      theme_ = nullptr;
    if (theme_ && !display_.lost()) arrow_ = xcb_cursor_load_cursor(theme_, "left_ptr");
  }
  return arrow_;
}

xcb_cursor_t Cursors::makeUpArrow() {
  const int size = 16 * scale_;
  auto at = [&](int x, int y) {
    return kUpArrow[static_cast<std::size_t>(y / scale_)][static_cast<std::size_t>(x / scale_)];
  };
  const xcb_pixmap_t shape = bitmap(display_, size, [&](int x, int y) { return at(x, y) == 'X'; });
  const xcb_pixmap_t mask = bitmap(display_, size, [&](int x, int y) { return at(x, y) != ' '; });
  xcb_connection_t* c = display_.connection();
  const xcb_cursor_t cursor = xcb_generate_id(c);
  // Shape bits in the foreground colour (black), the rest of the mask in white.
  xcb_create_cursor(c, cursor, shape, mask, 0, 0, 0, 0xffff, 0xffff, 0xffff, static_cast<std::uint16_t>(kHotX * scale_),
                    static_cast<std::uint16_t>(kHotY * scale_));
  xcb_free_pixmap(c, shape);
  xcb_free_pixmap(c, mask);
  return cursor;
}

}  // namespace host
