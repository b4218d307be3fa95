#pragma once
// An X window that shows a part of the renderer's image. The image lives in a pixmap of
// the server that is the window's background, so the server repaints an uncovered
// window by itself, and a window is mapped only once that pixmap holds its first image:
// the first frame on screen is the whole picture, never an empty one.

#include <xcb/xcb.h>

#include <string>

#include "render/pixels.h"

namespace host {

class XDisplay;

// How the desktop is to treat a window.
struct WindowStyle {
  bool framed = false;       // the window manager's title bar and border
  bool above = false;        // stays above other windows
  bool skipTaskbar = false;  // no entry in taskbars and window lists
  bool popup = false;        // a menu: not managed by the window manager at all
  bool resizable = false;    // the person may size it (the image follows)
};

class ImageWindow {
 public:
  // An unmapped window at `at` (desktop pixels).
  ImageWindow(XDisplay& display, const WindowStyle& style, const std::string& title, const render::PixelRect& at);
  ~ImageWindow();
  ImageWindow(const ImageWindow&) = delete;
  ImageWindow& operator=(const ImageWindow&) = delete;

  xcb_window_t id() const { return window_; }
  // The pixmap to put the window's image into; a new one after a change of size.
  xcb_pixmap_t pixmap() const { return pixmap_; }
  const render::PixelRect& at() const { return at_; }
  // True while the pixmap lacks some of the window's image (new, moved or resized).
  bool stale() const { return stale_; }

  // Moves and sizes the window to `at`; takes effect with the next show().
  void place(const render::PixelRect& at);
  // The server has the window at this size now (sized by the person): a new pixmap, to
  // be filled by the next show().
  void resizedTo(int w, int h);
  void setTitle(const std::string& title);
  // Shows what was put into the pixmap: `area` (window pixels) of it, all of it after a
  // move or a resize; maps the window the first time.
  void show(const render::PixelRect& area);
  void raise();
  // Gives the window the keyboard, now or as soon as it is mapped.
  void takeKeyboard();
  // The server has mapped the window (MapNotify).
  void mapped();
  void setCursor(xcb_cursor_t cursor);

 private:
  void setProperty(xcb_atom_t property, xcb_atom_t type, int format, std::uint32_t count, const void* data);
  void setHints(const WindowStyle& style);

  XDisplay& display_;
  xcb_window_t window_ = 0;
  xcb_pixmap_t pixmap_ = 0;
  render::PixelRect at_;
  render::PixelRect shownAt_;  // where the server has the window
  std::string title_;
  bool stale_ = true;
  bool newPixmap_ = false;  // not yet the window's background
  bool mapRequested_ = false;
  bool mapped_ = false;
  bool wantsKeyboard_ = false;
  bool userPlaced_ = false;
  bool resizable_ = false;
};

}  // namespace host
