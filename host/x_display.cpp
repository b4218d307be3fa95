#include "host/x_display.h"

#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// In the order of host::Atom.
constexpr std::array<const char*, static_cast<std::size_t>(Atom::Count)> kAtomNames{
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_PID",
    "_MOTIF_WM_HINTS",
    "_NET_WORKAREA",
    "_NET_CURRENT_DESKTOP",
    "_NET_ACTIVE_WINDOW",
    "WM_CLIENT_MACHINE",
};

// xcb's reasons a connection fails or breaks, in words.
const char* connectionError(int code) {
  switch (code) {
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "the server lacks an extension the host needs";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "a request was too long for the server";
    case XCB_CONN_CLOSED_PARSE_ERR: return "the display name cannot be parsed";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "the display has no such screen";
    default: return "the server cannot be reached or closed the connection";
  }
}

}  // namespace

std::unique_ptr<XDisplay> XDisplay::open(std::string& whyNot) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    whyNot = "DISPLAY is not set";
    return nullptr;
  }
  std::unique_ptr<XDisplay> d(new XDisplay());
  d->name_ = name;
  int screenNumber = 0;
  d->connection_ = xcb_connect(name, &screenNumber);
  if (int error = xcb_connection_has_error(d->connection_)) {
    whyNot = "cannot open display " + d->name_ + ": " + connectionError(error);
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->connection_));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    whyNot = "display " + d->name_ + " has no screen " + std::to_string(screenNumber);
    return nullptr;
  }
  d->screen_ = it.data;
  // The renderer's pixels go to the server as they are: 32-bit words, red in bits 16-23,
  // in our byte order (little-endian).
  bool truePixels = false;
  const xcb_setup_t* setup = xcb_get_setup(d->connection_);
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == d->screen_->root_depth) truePixels = f.data->bits_per_pixel == 32;
  for (auto dp = xcb_screen_allowed_depths_iterator(d->screen_); dp.rem; xcb_depth_next(&dp))
    for (auto v = xcb_depth_visuals_iterator(dp.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == d->screen_->root_visual)
        truePixels = truePixels && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                     v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
  if (!truePixels || d->screen_->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    whyNot = "display " + d->name_ + " does not show 24-bit colour the way the renderer paints it";
    return nullptr;
  }

  // All requests first, then the replies: one round trip for every atom.
  std::array<xcb_intern_atom_cookie_t, kAtomNames.size()> cookies;
  for (std::size_t i = 0; i < kAtomNames.size(); ++i)
    cookies[i] =
        xcb_intern_atom(d->connection_, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
  for (std::size_t i = 0; i < kAtomNames.size(); ++i)
    if (xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(d->connection_, cookies[i], nullptr)) {
      d->atoms_[i] = r->atom;
      std::free(r);
    }
  if (d->lost()) {
    whyNot = d->lostReason();
    return nullptr;
  }
  return d;
}

XDisplay::~XDisplay() {
  if (connection_) xcb_disconnect(connection_);
}

std::string XDisplay::lostReason() const {
  return std::string("lost the connection to display ") + name_ + ": " +
         connectionError(xcb_connection_has_error(connection_));
}

}  // namespace host
