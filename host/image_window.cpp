#include "host/image_window.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "host/x_display.h"

namespace host {
namespace {

// ICCCM's WM_SIZE_HINTS and WM_HINTS flags, and the window manager's frame hint.
constexpr std::uint32_t USPosition = 1, PPosition = 4, PMinSize = 16, PMaxSize = 32;
constexpr std::uint32_t InputHint = 1, StateHint = 2, NormalState = 1;
constexpr std::uint32_t MotifDecorationsFlag = 2;
constexpr std::uint32_t MinResizableSide = 120;

constexpr std::uint32_t kEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                  XCB_EVENT_MASK_STRUCTURE_NOTIFY;

bool ascii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

ImageWindow::ImageWindow(XDisplay& display, const WindowStyle& style, const std::string& title,
                         const render::PixelRect& at)
    : display_(display), at_(at), shownAt_(at), userPlaced_(!style.framed), resizable_(style.resizable) {
  xcb_connection_t* c = display_.connection();
  const xcb_screen_t& screen = display_.screen();
  pixmap_ = xcb_generate_id(c);
  xcb_create_pixmap(c, screen.root_depth, pixmap_, screen.root, static_cast<std::uint16_t>(at.w),
                    static_cast<std::uint16_t>(at.h));
  window_ = xcb_generate_id(c);
  // In the order of their bits: background, border, override-redirect, events.
  const std::array<std::uint32_t, 4> values{pixmap_, screen.black_pixel, style.popup ? 1u : 0u, kEvents};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen.root, static_cast<std::int16_t>(at.x),
                    static_cast<std::int16_t>(at.y), static_cast<std::uint16_t>(at.w), static_cast<std::uint16_t>(at.h),
                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                    XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                    values.data());
  setTitle(title);
  if (style.popup) {
    // No window manager looks at a popup; a compositor still learns what it is.
    const xcb_atom_t type = display_.atom(Atom::NetWmWindowTypePopupMenu);
    setProperty(display_.atom(Atom::NetWmWindowType), XCB_ATOM_ATOM, 32, 1, &type);
  } else {
    setHints(style);
  }
}

ImageWindow::~ImageWindow() {
  xcb_destroy_window(display_.connection(), window_);
  xcb_free_pixmap(display_.connection(), pixmap_);
}

void ImageWindow::setProperty(xcb_atom_t property, xcb_atom_t type, int format, std::uint32_t count, const void* data) {
  xcb_change_property(display_.connection(), XCB_PROP_MODE_REPLACE, window_, property, type,
                      static_cast<std::uint8_t>(format), count, data);
}

void ImageWindow::setHints(const WindowStyle& style) {
  const xcb_atom_t atomType = XCB_ATOM_ATOM;
  const xcb_atom_t protocols[] = {display_.atom(Atom::WmDeleteWindow)};
  setProperty(display_.atom(Atom::WmProtocols), atomType, 32, 1, protocols);

  // The program's name as instance and class, for the window manager's rules.
  std::string instance = program_invocation_short_name;
  std::string klass = instance;
  if (!klass.empty()) klass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(klass[0])));
  const std::string wmClass = instance + '\0' + klass + '\0';
  setProperty(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(wmClass.size()), wmClass.data());

  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  setProperty(display_.atom(Atom::NetWmPid), XCB_ATOM_CARDINAL, 32, 1, &pid);
  std::array<char, 256> host{};
  if (gethostname(host.data(), host.size() - 1) == 0)
    setProperty(display_.atom(Atom::WmClientMachine), XCB_ATOM_STRING, 8,
                static_cast<std::uint32_t>(std::char_traits<char>::length(host.data())), host.data());

  const std::array<std::uint32_t, 9> wmHints{InputHint | StateHint, 1, NormalState, 0, 0, 0, 0, 0, 0};
  setProperty(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, wmHints.size(), wmHints.data());

  std::vector<xcb_atom_t> state;
  if (style.above) state.push_back(display_.atom(Atom::NetWmStateAbove));
  if (style.skipTaskbar) state.push_back(display_.atom(Atom::NetWmStateSkipTaskbar));
  if (!state.empty())
    setProperty(display_.atom(Atom::NetWmState), atomType, 32, static_cast<std::uint32_t>(state.size()), state.data());
  const xcb_atom_t type = display_.atom(Atom::NetWmWindowTypeNormal);
  setProperty(display_.atom(Atom::NetWmWindowType), atomType, 32, 1, &type);
  if (!style.framed) {
    // flags, functions, decorations, input mode, status: no decorations.
    const std::array<std::uint32_t, 5> motif{MotifDecorationsFlag, 0, 0, 0, 0};
    setProperty(display_.atom(Atom::MotifWmHints), display_.atom(Atom::MotifWmHints), 32, motif.size(), motif.data());
  }
  place(at_);
}

void ImageWindow::setTitle(const std::string& title) {
  if (title == title_ && !title_.empty()) return;
  title_ = title;
  const auto n = static_cast<std::uint32_t>(title.size());
  setProperty(display_.atom(Atom::NetWmName), display_.atom(Atom::Utf8String), 8, n, title.data());
  // WM_NAME is Latin-1 by its definition; window managers take UTF-8 there as UTF8_STRING.
  const xcb_atom_t type = ascii(title) ? xcb_atom_t{XCB_ATOM_STRING} : display_.atom(Atom::Utf8String);
  setProperty(XCB_ATOM_WM_NAME, type, 8, n, title.data());
}

void ImageWindow::place(const render::PixelRect& at) {
  const bool resized = at.w != at_.w || at.h != at_.h;
  if (resized) {
    xcb_connection_t* c = display_.connection();
    xcb_free_pixmap(c, pixmap_);  // the window keeps showing it until it gets the new one
    pixmap_ = xcb_generate_id(c);
    xcb_create_pixmap(c, display_.screen().root_depth, pixmap_, window_, static_cast<std::uint16_t>(at.w),
                      static_cast<std::uint16_t>(at.h));
    newPixmap_ = true;
  }
  // Moved, the window may show another part of the image (cut at the desktop's edge).
  if (at != at_) stale_ = true;
  at_ = at;
  if (mapRequested_ && !resized) return;
  // The image decides the size of a window the person may not size. The position is the
  // program's own choice for a window without a frame.
  std::array<std::uint32_t, 18> sizeHints{};
  sizeHints[0] = PMinSize | (resizable_ ? 0 : PMaxSize) | (userPlaced_ ? USPosition | PPosition : 0);
  sizeHints[1] = static_cast<std::uint32_t>(at.x);
  sizeHints[2] = static_cast<std::uint32_t>(at.y);
  sizeHints[3] = static_cast<std::uint32_t>(at.w);
  sizeHints[4] = static_cast<std::uint32_t>(at.h);
  sizeHints[7] = static_cast<std::uint32_t>(at.w);
  sizeHints[8] = static_cast<std::uint32_t>(at.h);
  // Small enough to be sized down, large enough to keep a strip of the forms and the status line.
  sizeHints[5] = resizable_ ? std::min<std::uint32_t>(sizeHints[3], MinResizableSide) : sizeHints[3];
  sizeHints[6] = resizable_ ? std::min<std::uint32_t>(sizeHints[4], MinResizableSide) : sizeHints[4];
  setProperty(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, sizeHints.size(), sizeHints.data());
}

void ImageWindow::resizedTo(int w, int h) {
  if (w == at_.w && h == at_.h) return;
  xcb_connection_t* c = display_.connection();
  xcb_free_pixmap(c, pixmap_);
  pixmap_ = xcb_generate_id(c);
  xcb_create_pixmap(c, display_.screen().root_depth, pixmap_, window_, static_cast<std::uint16_t>(w),
                    static_cast<std::uint16_t>(h));
  newPixmap_ = true;
  stale_ = true;
  at_.w = shownAt_.w = w;
  at_.h = shownAt_.h = h;
}

void ImageWindow::show(const render::PixelRect& area) {
  xcb_connection_t* c = display_.connection();
  render::PixelRect part = area;
  if (stale_) part = {0, 0, at_.w, at_.h};
  if (newPixmap_) {
    // The new pixmap has its whole image by now: the window may show it.
    xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXMAP, &pixmap_);
    newPixmap_ = false;
  }
  if (at_ != shownAt_) {
    const std::array<std::uint32_t, 4> geometry{static_cast<std::uint32_t>(at_.x), static_cast<std::uint32_t>(at_.y),
                                                static_cast<std::uint32_t>(at_.w), static_cast<std::uint32_t>(at_.h)};
    xcb_configure_window(c, window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         geometry.data());
    shownAt_ = at_;
    part = {0, 0, at_.w, at_.h};
  }
  stale_ = false;
  if (!mapRequested_) {
    // Mapping paints the background, which is the first image.
    xcb_map_window(c, window_);
    mapRequested_ = true;
    return;
  }
  if (!part.empty())
    xcb_clear_area(c, 0, window_, static_cast<std::int16_t>(part.x), static_cast<std::int16_t>(part.y),
                   static_cast<std::uint16_t>(part.w), static_cast<std::uint16_t>(part.h));
}

void ImageWindow::raise() {
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(display_.connection(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void ImageWindow::takeKeyboard() {
  wantsKeyboard_ = true;
  // Focus on a window that is not viewable yet is an error.
  if (!mapped_) return;
  wantsKeyboard_ = false;
  xcb_connection_t* c = display_.connection();
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
  // And the same asked of a window manager, which otherwise may hand the focus back.
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = window_;
  m.type = display_.atom(Atom::NetActiveWindow);
  m.data.data32[0] = 1;  // from an application
  xcb_send_event(c, 0, display_.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&m));
}

void ImageWindow::mapped() {
  mapped_ = true;
  if (wantsKeyboard_) takeKeyboard();
}

void ImageWindow::setCursor(xcb_cursor_t cursor) {
  xcb_change_window_attributes(display_.connection(), window_, XCB_CW_CURSOR, &cursor);
}

}  // namespace host
