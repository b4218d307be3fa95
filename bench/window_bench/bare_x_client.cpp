// The floor for the window benchmark: the least an X client can do to show the picker's
// image. Xlib alone maps a window of the picker's size, puts one image into it when it
// is exposed, and puts the other of two images at each key press.
//   bare_x_client [WIDTH HEIGHT]

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const int w = argc > 2 ? std::atoi(argv[1]) : 136, h = argc > 2 ? std::atoi(argv[2]) : 154;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  const int s = DefaultScreen(d);
  Window win = XCreateSimpleWindow(d, RootWindow(d, s), 0, 0, w, h, 0, 0, 0);
  XStoreName(d, win, "bare client");
  XSelectInput(d, win, ExposureMask | KeyPressMask);
  std::vector<std::uint32_t> pixels[2];
  for (int k = 0; k < 2; ++k) {
    pixels[k].resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int i = 0; i < w * h; ++i)
      pixels[k][static_cast<std::size_t>(i)] = ((i / w + i % w) / 8 + k) % 2 ? 0xc0c0c0 : 0x000080;
  }
  XImage* image[2];
  for (int k = 0; k < 2; ++k)
    image[k] =
        XCreateImage(d, DefaultVisual(d, s), 24, ZPixmap, 0, reinterpret_cast<char*>(pixels[k].data()), w, h, 32, 0);
  GC gc = XCreateGC(d, win, 0, nullptr);
  XMapWindow(d, win);
  int shown = 0;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == KeyPress) shown = 1 - shown;
    if (e.type == Expose || e.type == KeyPress) {
      XPutImage(d, win, gc, image[shown], 0, 0, 0, 0, w, h);
      XFlush(d);
    }
  }
}
