#pragma once
// The scale the desktop asks windows to be drawn at, as the toolkits read it: GDK_SCALE
// when it is set to a whole number (1, or 2 and more for 2), else 2 from an Xft.dpi of
// 144 on (150 % and up), else 1.

#include <optional>
#include <string>

namespace host {

inline constexpr double HiDpiFrom = 144;

int desktopScale(const char* gdkScale, std::optional<double> xftDpi);

// Xft.dpi as `resources` (the X resource database's text, RESOURCE_MANAGER) sets it.
std::optional<double> xftDpiIn(const std::string& resources);

}  // namespace host
