/*
 * Finds a cursor's file among the icon directories and decodes one picture out of it.
 * cursorThemeDirs gives the directories, findCursorFile searches them for a theme and then the
 * themes it inherits, and loadCursorFile reads the file found and hands its bytes to
 * readCursorFile. The decoder reads every number through word(), so bytes cut short end in nullopt
 * and not in a read past the end. Nothing is kept between calls, and every failure comes back as
 * an empty optional.
 */
#include "host/wayland/cursor_file.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t Magic = 0x72756358;  // "Xcur" read as a little-endian word
constexpr std::uint32_t ImageType = 0xfffd0002;
constexpr std::size_t FileHeaderBytes = 16, TocEntryBytes = 12, ImageHeaderBytes = 36;
// The format's own bound on a side: a larger one is a broken file.
constexpr std::uint32_t MaxSide = 0x7fff;
// A theme's files are a few kilobytes to a couple of megabytes (many animation frames).
constexpr std::uintmax_t MaxFileBytes = 16u << 20;
// Themes inherit a few deep; the bound ends a chain that loops through several.
constexpr int MaxInheritDepth = 8;

// The little-endian word at `at`, when the bytes reach that far.
std::optional<std::uint32_t> word(std::string_view bytes, std::size_t at) {
  // The first test must come first: with `at` past the end the unsigned subtraction would wrap to
  // a huge count and pass.
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::string trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// The themes that the theme of `index` (its index.theme) inherits, in order.
std::vector<std::string> inheritedThemes(const fs::path& index) {
  // A missing index.theme leaves the stream failed, so the loop never runs and the theme has no
  // parents.
  std::ifstream in(index);
  for (std::string line; std::getline(in, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || trimmed(std::string_view(line).substr(0, eq)) != "Inherits") continue;
    std::vector<std::string> themes;
    std::string_view rest = std::string_view(line).substr(eq + 1);
    // Splits at commas and semicolons and drops empty names: "a, b;" gives a and b.
    while (!rest.empty()) {
      const std::size_t end = rest.find_first_of(",;");
      if (std::string t = trimmed(rest.substr(0, end)); !t.empty()) themes.push_back(std::move(t));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return themes;
  }
  return {};
}

// Searches depth first. `seen` is shared by the whole search, so a theme reached by two routes, or
// by a loop, is looked into once.
std::optional<fs::path> find(const std::vector<fs::path>& dirs, const std::string& theme, const std::string& name,
                             int depth, std::set<std::string>& seen) {
  if (depth > MaxInheritDepth || !seen.insert(theme).second) return std::nullopt;
  std::error_code ec;
  for (const fs::path& dir : dirs)
    if (fs::path file = dir / theme / "cursors" / name; fs::is_regular_file(file, ec)) return file;
  // Parents come only after every directory was tried for the theme itself, so its own file in a
  // later directory wins over an inherited one in an earlier.
  for (const fs::path& dir : dirs)
    for (const std::string& parent : inheritedThemes(dir / theme / "index.theme"))
      if (auto file = find(dirs, parent, name, depth + 1, seen)) return file;
  return std::nullopt;
}

}  // namespace

std::optional<CursorImage> readCursorFile(std::string_view bytes, int size) {
  const auto magic = word(bytes, 0), header = word(bytes, 4), count = word(bytes, 12);
  // An empty optional is unequal to Magic, so input under four bytes fails here too.
  if (magic != Magic || !header || !count || *header < FileHeaderBytes) return std::nullopt;
  // The first image of the nominal size nearest the one asked for.
  std::optional<std::uint32_t> nearest, position;
  // Signed and wider than the word, so a nominal size below the one asked for does not wrap: 24
  // against 32 is 8.
  auto distance = [&](std::uint32_t nominal) { return std::abs(static_cast<long long>(nominal) - size); };
  // The count comes from the file, but the first entry that reaches past the end stops the loop.
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::size_t entry = *header + std::size_t{i} * TocEntryBytes;
    const auto type = word(bytes, entry), nominal = word(bytes, entry + 4), at = word(bytes, entry + 8);
    if (!type || !nominal || !at) return std::nullopt;
    // Strictly nearer, so the first of equals stays: asked for 36, a file with 24 and then 48
    // gives 24. That also picks the first frame among images of one size.
    if (*type == ImageType && (!nearest || distance(*nominal) < distance(*nearest))) nearest = nominal, position = at;
  }
  if (!position) return std::nullopt;
  const std::size_t at = *position;
  const auto chunk = word(bytes, at), type = word(bytes, at + 4), w = word(bytes, at + 16), h = word(bytes, at + 20),
             hotX = word(bytes, at + 24), hotY = word(bytes, at + 28);
  if (!chunk || !w || !h || !hotX || !hotY || *chunk < ImageHeaderBytes || type != ImageType) return std::nullopt;
  if (*w == 0 || *h == 0 || *w > MaxSide || *h > MaxSide || *hotX > *w || *hotY > *h) return std::nullopt;
  const std::size_t pixels = std::size_t{*w} * *h, from = at + *chunk;
  // Divides the bytes left instead of multiplying the pixels. Once this holds, each word() in the
  // loop below has a value to dereference.
  if (from > bytes.size() || (bytes.size() - from) / 4 < pixels) return std::nullopt;
  CursorImage image{static_cast<int>(*w), static_cast<int>(*h), static_cast<int>(*hotX), static_cast<int>(*hotY), {}};
  image.pixels.resize(pixels);
  for (std::size_t i = 0; i < pixels; ++i) image.pixels[i] = *word(bytes, from + i * 4);
  return image;
}

std::optional<CursorImage> loadCursorFile(const fs::path& file, int size) {
  std::error_code ec;
  const std::uintmax_t bytes = fs::file_size(file, ec);
  if (ec || bytes > MaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return readCursorFile(data, size);
}

std::vector<fs::path> cursorThemeDirs() {
  std::string path;
  if (const char* given = std::getenv("XCURSOR_PATH"); given && *given) {
    path = given;
  } else {
    const char* data = std::getenv("XDG_DATA_HOME");
    path = (data && *data ? std::string(data) + "/icons" : "~/.local/share/icons") +
           ":~/.icons:/usr/share/icons:/usr/share/pixmaps";
  }
  const char* home = std::getenv("HOME");
  std::vector<fs::path> dirs;
  // The last piece ends at path.size(), which puts `start` one past it and ends the loop.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string dir = path.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;
    if (dir.starts_with("~/")) {
      // Without HOME an entry under "~/" is dropped, not taken as a relative path.
      if (home && *home) dirs.push_back(fs::path(home) / dir.substr(2));
    } else {
      dirs.emplace_back(dir);
    }
  }
  return dirs;
}

std::optional<fs::path> findCursorFile(const std::vector<fs::path>& dirs, const std::string& theme,
                                       const std::string& name) {
  // Shared by both searches: if the first already went through the default theme, the second
  // returns at once.
  std::set<std::string> seen;
  // A theme without the cursor, or none by that name, leaves it to the default theme.
  if (auto file = find(dirs, theme.empty() ? "default" : theme, name, 0, seen)) return file;
  return find(dirs, "default", name, 0, seen);
}

}  // namespace host
