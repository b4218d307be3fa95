#pragma once
// The pointer shapes the runtime asks for, as X cursors: the desktop theme's arrow and
// the picker's up arrow, drawn twice as large at scale 2. Both are made when first
// asked for, after the first frame is on screen.

#include <xcb/xcb.h>

#include <optional>

#include "runtime/style.h"

typedef struct xcb_cursor_context_t xcb_cursor_context_t;

namespace host {

class XDisplay;

class Cursors {
 public:
  Cursors(XDisplay& display, int scale) : display_(display), scale_(scale) {}
  ~Cursors();
  Cursors(const Cursors&) = delete;
  Cursors& operator=(const Cursors&) = delete;

  xcb_cursor_t cursor(rt::MouseShape shape);

 private:
  xcb_cursor_t makeUpArrow();

  XDisplay& display_;
  int scale_;
  xcb_cursor_context_t* theme_ = nullptr;
  xcb_cursor_t arrow_ = XCB_NONE;
  xcb_cursor_t upArrow_ = XCB_NONE;
};

}  // namespace host
