// Asks a window to close as a window manager's close button does: sends it
// WM_DELETE_WINDOW. For the window tests, whose bare X server has no window manager.
//   calpick_close_window WINDOW-ID

#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: calpick_close_window WINDOW-ID\n";
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::cerr << "calpick_close_window: cannot open the display\n";
    return 2;
  }
  const ::Window window = std::strtoul(argv[1], nullptr, 0);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &e);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}
