/*
 * Settles on a scale of 1 or 2 from a setting's text or else a dpi, and finds that dpi by walking
 * the resource text line by line, passing over what it cannot parse.
 */
#include "host/desktop_scale.h"

#include <charconv>
#include <string_view>

namespace host {

int desktopScale(const char* gdkScale, std::optional<double> xftDpi) {
  if (gdkScale && *gdkScale) {
    const std::string_view text(gdkScale);
    int n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be the number: "3" is held to 2, while "1.5" stops at the point and "0"
    // is below 1, so both leave the choice to the dpi.
    if (error == std::errc() && end == text.data() + text.size() && n >= 1) return n >= 2 ? 2 : 1;
  }
  return xftDpi && *xftDpi >= HiDpiFrom ? 2 : 1;
}

std::optional<double> xftDpiIn(const std::string& resources) {
  std::optional<double> dpi;
  std::size_t at = 0;
  while (at < resources.size()) {
    std::size_t end = resources.find('\n', at);
    if (end == std::string::npos) end = resources.size();
    std::string_view line(resources.data() + at, end - at);
    at = end + 1;
    constexpr std::string_view key = "Xft.dpi";
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The colon ends the key, so a longer name that merely starts with it is skipped here.
    if (line.empty() || line.front() != ':') continue;
    line.remove_prefix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // from_chars, not strtod: the decimal point must not follow the locale.
    double d = 0;
    auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), d);
    if (error == std::errc() && stop != line.data() && d > 0) dpi = d;  // the last line holds
  }
  return dpi;
}

}  // namespace host
