#pragma once
// The pointer shapes the runtime asks for, on the seat's pointer: the cursor theme's
// arrow (XCURSOR_THEME, XCURSOR_SIZE) and the picker's up arrow, both at the scale the
// surfaces are drawn at. Made when first asked for.

#include <wayland-client.h>

#include <cstdint>
#include <optional>

#include "runtime/style.h"

struct wl_cursor_theme;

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

  WlConnection& connection_;
  int scale_;
  wl_surface* surface_ = nullptr;
  wl_cursor_theme* theme_ = nullptr;
  bool themeTried_ = false;
  std::optional<Image> upArrow_;
  void* upArrowPixels_ = nullptr;
  std::size_t upArrowBytes_ = 0;
};

}  // namespace host
