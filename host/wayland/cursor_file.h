#pragma once
// One pointer image read from the cursor theme's files (the Xcursor format) on its own:
// a loader of the whole theme (wayland-cursor's) reads and keeps every cursor in it, half
// a megabyte and tens of milliseconds, where the host shows one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct CursorImage {
  int w = 0, h = 0;
  int hotX = 0, hotY = 0;
  std::vector<std::uint32_t> pixels;  // premultiplied ARGB, row after row
};

// The first frame of the image whose nominal size is nearest `size` in the bytes of an
// Xcursor file; nullopt when they are no such file or one cut short.
std::optional<CursorImage> readCursorFile(std::string_view bytes, int size);

// The same, read from `file`.
std::optional<CursorImage> loadCursorFile(const std::filesystem::path& file, int size);

// Where cursor themes are: XCURSOR_PATH, else the user's icons and the system's.
std::vector<std::filesystem::path> cursorThemeDirs();

// The file of cursor `name` in `theme` (XCURSOR_THEME's value, "default" for none) or in
// the themes it inherits (index.theme), else in the default theme; the first of `dirs`
// that has it.
std::optional<std::filesystem::path> findCursorFile(const std::vector<std::filesystem::path>& dirs,
                                                    const std::string& theme, const std::string& name);

}  // namespace host
