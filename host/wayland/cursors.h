#pragma once
// The pointer shapes the runtime asks for, on the seat's pointer: the cursor theme's
// arrow (XCURSOR_THEME, XCURSOR_SIZE) and the picker's up arrow, both at the scale the
// surfaces are drawn at. Made when first asked for.

#include <wayland-client.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/style.h"

namespace host {

class WlConnection;

class WlCursors {
 public:
  WlCursors(WlConnection& connection, int scale) : connection_(connection), scale_(scale) {}
  ~WlCursors();
  WlCursors(const WlCursors&) = delete;
  WlCursors& operator=(const WlCursors&) = delete;

  // Shows `shape` on the pointer that entered one of our surfaces with `serial`.
  void show(wl_pointer* pointer, std::uint32_t serial, rt::MouseShape shape);

 private:
  struct Image {
    wl_buffer* buffer = nullptr;
    int hotX = 0, hotY = 0;
    int scale = 1;  // of the buffer
  };
  Image arrow();
  Image upArrow();
  // A buffer of `w` x `h` premultiplied ARGB pixels; nullopt when it cannot be made.
  std::optional<Image> upload(const std::uint32_t* pixels, int w, int h, int hotX, int hotY, int scale);
  // A buffer of 16 x 16 `art` ('X' black, '.' white, ' ' clear) at the scale.
  std::optional<Image> drawn(const std::array<std::string_view, 16>& art, int hotX, int hotY);

  WlConnection& connection_;
  int scale_;
  wl_surface* surface_ = nullptr;
  // The arrow from the theme's file, else our own where no theme is installed.
  std::optional<Image> arrow_;
  bool arrowTried_ = false;
  std::optional<Image> upArrow_;
};

}  // namespace host
