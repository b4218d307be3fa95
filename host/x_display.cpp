/*
 * Opens the connection to the X server, gathers what the windows need to know of it, and bounds
 * the waits for its answers. open() picks the screen, judges its pixel layout and sends its
 * questions in one batch, which a single sync() then waits for. sync() rests on awaitReply(),
 * which gives the connection up when the time runs out; from then on lost() holds and failure()
 * words the reason.
 */
#include "host/x_display.h"

#include <poll.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "host/server_watch.h"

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
  // XCB_CONN_ERROR, the code for socket and other stream errors, falls to the default.
  switch (code) {
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "the server lacks an extension the host needs";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "a request was too long for the server";
    case XCB_CONN_CLOSED_PARSE_ERR: return "the display name cannot be parsed";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "the display has no such screen";
    default: return "the server cannot be reached or closed the connection";
  }
}

// The visual classes by their X names, for messages.
const char* visualClassName(int c) {
  // The core protocol has six classes, so TrueColor is the one left for the default.
  switch (c) {
    case XCB_VISUAL_CLASS_STATIC_GRAY: return "StaticGray";
    case XCB_VISUAL_CLASS_GRAY_SCALE: return "GrayScale";
    case XCB_VISUAL_CLASS_STATIC_COLOR: return "StaticColor";
    case XCB_VISUAL_CLASS_PSEUDO_COLOR: return "PseudoColor";
    case XCB_VISUAL_CLASS_DIRECT_COLOR: return "DirectColor";
    default: return "TrueColor";
  }
}

std::string silence() { return "it did not answer within " + std::to_string(AnswerBoundSeconds) + " seconds"; }

// The layout of the root visual's pixels, or why windows cannot show the renderer's.
std::string pixelFormatOf(const xcb_setup_t& setup, const xcb_screen_t& screen, PixelFormat& format) {
  // On failure the text returned carries on a sentence that open() begins with the display's name,
  // such as "display :0 shows 8-bit PseudoColor; windows need a TrueColor screen".
  const xcb_visualtype_t* visual = nullptr;
  for (auto dp = xcb_screen_allowed_depths_iterator(&screen); dp.rem; xcb_depth_next(&dp))
    for (auto v = xcb_depth_visuals_iterator(dp.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen.root_visual) visual = v.data;
  // Depth counts the bits that carry colour, bits_per_pixel the room a pixel takes up: a 24-bit
  // screen commonly uses 32. It stays 0 when the server lists no format for the depth.
  int bits = 0;
  for (auto f = xcb_setup_pixmap_formats_iterator(&setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == screen.root_depth) bits = f.data->bits_per_pixel;
  const std::string depth = std::to_string(screen.root_depth) + "-bit";
  if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
    return "shows " + depth + " " + (visual ? visualClassName(visual->_class) : "colour") +
           "; windows need a TrueColor screen";
  format = {bits, visual->red_mask, visual->green_mask, visual->blue_mask};
  if (!format.convertible())
    return "lays out its " + depth + " pixels in " + std::to_string(bits) + " bits, which windows cannot fill";
  // Byte order matters only to pixels that take more than one byte, so those of 8 bits or fewer
  // pass either way.
  if (setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST && format.bitsPerPixel > 8)
    return "takes pixels in the other byte order";
  return "";
}

}  // namespace

std::unique_ptr<XDisplay> XDisplay::open(std::string& whyNot) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    whyNot = "DISPLAY is not set";
    return nullptr;
  }
  // From here on an early return destroys the object, and its destructor disconnects. xcb wants
  // that even for a connection that failed, since xcb_connect returns an object then too.
  std::unique_ptr<XDisplay> d(new XDisplay());
  d->name_ = name;
  int screenNumber = 0;
  {
    ConnectWatch watch;
    d->connection_ = xcb_connect(name, &screenNumber);
  }
  // Asked before the connection's own error, so that a server that kept silent is reported as such
  // and not as one that closed.
  if (serverStalled()) {
    whyNot = "cannot open display " + d->name_ + ": " + silence();
    return nullptr;
  }
  if (int error = xcb_connection_has_error(d->connection_)) {
    whyNot = "cannot open display " + d->name_ + ": " + connectionError(error);
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->connection_));
  // The number comes from the display name: ":0.1" gives 1 and so one step. Running past the last
  // screen leaves rem at 0.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    whyNot = "display " + d->name_ + " has no screen " + std::to_string(screenNumber);
    return nullptr;
  }
  d->screen_ = it.data;
  // This does not fail the opening: the connection stays good for questions, and unusable() tells
  // callers why no window can show.
  if (std::string why = pixelFormatOf(*xcb_get_setup(d->connection_), *d->screen_, d->format_); !why.empty())
    d->unusable_ = "display " + d->name_ + " " + why;

  // All requests first, then one bounded wait for every answer. The extensions' answers
  // are asked for here too, so that no later request waits for them without a bound.
  xcb_prefetch_extension_data(d->connection_, &xcb_shm_id);
  xcb_prefetch_extension_data(d->connection_, &xcb_randr_id);
  // The X resources too, which Xft.dpi among them decides the scale by.
  const xcb_get_property_cookie_t resources =
      xcb_get_property(d->connection_, 0, d->screen_->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20);
  // Sending every request before reading a reply costs one round trip instead of sixteen. The 0
  // passed for only_if_exists has the server create names it does not know yet.
  std::array<xcb_intern_atom_cookie_t, kAtomNames.size()> cookies;
  for (std::size_t i = 0; i < kAtomNames.size(); ++i)
    cookies[i] =
        xcb_intern_atom(d->connection_, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
  if (!d->sync()) {
    whyNot = "cannot open display " + d->name_ + ": " + d->failure();
    return nullptr;
  }
  // With the answers in, these two calls store them in xcb's cache and do not wait; the results
  // themselves are not needed here.
  xcb_get_extension_data(d->connection_, &xcb_shm_id);
  xcb_get_extension_data(d->connection_, &xcb_randr_id);
  // A request that failed leaves its atom at 0, which is XCB_ATOM_NONE.
  for (std::size_t i = 0; i < kAtomNames.size(); ++i)
    if (xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(d->connection_, cookies[i], nullptr)) {
      d->atoms_[i] = r->atom;
      std::free(r);
    }
  // The length asked for counts units of four bytes, so 1 << 20 allows up to 4 MiB. A property
  // that does not exist comes back with format 0 and leaves resources_ empty.
  if (xcb_get_property_reply_t* r = xcb_get_property_reply(d->connection_, resources, nullptr)) {
    if (r->format == 8)
      d->resources_.assign(static_cast<const char*>(xcb_get_property_value(r)),
                           static_cast<std::size_t>(xcb_get_property_value_length(r)));
    std::free(r);
  }
  return d;
}

XDisplay::~XDisplay() {
  if (connection_) xcb_disconnect(connection_);
  releaseAlarm();
}

bool XDisplay::lost() const { return xcb_connection_has_error(connection_) != 0 || serverStalled(); }

bool XDisplay::sync() {
  if (lost()) return false;
  // The input focus itself is of no interest. The server handles a connection's requests in order,
  // so the answer to this small one shows that those before it are done.
  return awaitReply(xcb_get_input_focus(connection_).sequence);
}

bool XDisplay::awaitReply(unsigned int sequence) {
  const int fd = xcb_get_file_descriptor(connection_);
  // One deadline serves the whole wait, on a clock that changes of the system time do not move;
  // other traffic on the connection cannot stretch it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(AnswerBoundSeconds);
  {
    // The flush itself waits when the server reads nothing.
    ServerWatch watch(*this);
    xcb_flush(connection_);
  }
  for (;;) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // Also true, with both pointers null, when the connection has broken, which is why the result
    // is taken from lost(). An error from the server counts as an answer.
    if (xcb_poll_for_reply(connection_, sequence, &reply, &error)) {
      std::free(reply);
      std::free(error);
      return !lost();
    }
    if (lost()) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      giveUpOnServer(fd);
      return false;
    }
    pollfd p{fd, POLLIN, 0};
    // The result is not needed: after a time-out, a signal or unrelated data, the next round
    // judges by the reply and the clock. Events read meanwhile stay in xcb's queue for the input
    // loop.
    poll(&p, 1, static_cast<int>(left));
  }
}

std::string XDisplay::failure() const {
  // A stall comes first, because the connection's error code could not tell it from a closed
  // connection.
  return serverStalled() ? silence() : connectionError(xcb_connection_has_error(connection_));
}

std::string XDisplay::lostReason() const { return "lost the connection to display " + name_ + ": " + failure(); }

}  // namespace host
