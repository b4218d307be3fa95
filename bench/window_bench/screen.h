// What the window benchmark measures through: a display server that it reads the pixels
// of and sends input to, from outside the program measured (an X server, or a Wayland
// compositor through its screencopy and virtual input protocols).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace window_bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

enum class Key { Right, Left, Return };

class Screen {
 public:
  virtual ~Screen() = default;
  // The screen's pixels in `r` (0xRRGGBB in 32 bits), as shown when the call returns.
  virtual std::vector<std::uint32_t> image(const Rect& r) = 0;
  // Forgets what was shown so far: the next window is one that comes after this call.
  virtual void drain() = 0;
  // The whole screen: a popup may show beyond the window that opened it.
  virtual Rect bounds() = 0;
  // The next window to show, where its content is, and the time from `start` until it
  // first showed the picture it settles on, sampled for `settle` after it came.
  virtual std::optional<std::pair<Rect, std::optional<double>>> nextWindow(Clock::time_point start,
                                                                           std::chrono::milliseconds settle) = 0;
  virtual void key(Key k) = 0;
  virtual void pointerTo(int x, int y) = 0;
  virtual void click() = 0;
  // The keyboard to the window under the pointer, where the server does not do so itself.
  virtual void keyboardFollowsPointer() {}
};

// The compositor named by WAYLAND_DISPLAY (a wlroots one: screencopy, virtual pointer and
// keyboard); exits with a message when it lacks one of them.
std::unique_ptr<Screen> waylandScreen();

}  // namespace window_bench
