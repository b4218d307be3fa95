// Arbitrary bytes as a text to set: the first bytes choose how (width, tab spacing,
// alignment, scale and up to seven runs), the rest is the text, UTF-8 or not. Setting,
// measuring and drawing it must not crash or step into undefined behaviour, and every
// caret must stand on one of the text's lines.

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/fonts.h"
#include "render/text_layout.h"

namespace {

constexpr std::size_t kSettingBytes = 4, kRunBytes = 4, kMaxText = 8192;

[[noreturn]] void fault(const char* what, std::size_t index) {
  std::fprintf(stderr, "text fuzz: %s (byte %zu)\n", what, index);
  std::abort();
}

rt::Font fontFrom(std::uint8_t a, std::uint8_t b) {
  static const char* const kFaces[] = {"Arial", "Small Fonts", "Courier New"};
  return {kFaces[a % 3], 1 + b % 48, (a & 0x10) != 0, (a & 0x20) != 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kSettingBytes) return 0;
  // The fonts are opened once: the files do not change between inputs.
  static render::Fonts fonts;
  static hb_buffer_t* buffer = hb_buffer_create();

  const int widthPx = data[0] * 4;
  const int tabSpacing = data[1] * 8;
  const rt::Align align = data[2] & 1 ? rt::Align::Center : rt::Align::Left;
  const int scale = data[2] & 2 ? 2 : 1;
  const std::size_t runCount = data[3] % 8;
  std::size_t at = kSettingBytes;
  std::vector<std::array<std::uint8_t, kRunBytes>> runBytes;
  for (std::size_t i = 0; i < runCount && at + kRunBytes <= size; ++i, at += kRunBytes)
    runBytes.push_back({data[at], data[at + 1], data[at + 2], data[at + 3]});
  const std::string text(reinterpret_cast<const char*>(data + at), std::min(size - at, kMaxText));
  std::vector<rt::TextRun> runs;
  for (const auto& r : runBytes)
    runs.push_back(
        {r[0] * text.size() / 256, r[1] == 255 ? std::string::npos : r[1], fontFrom(r[2], r[3]), {r[2], r[3], r[0]}});
  const rt::Font base = fontFrom(data[2] >> 2, data[1]);

  const render::TextLayout layout({text, runs, &base, rt::Black, align, tabSpacing, widthPx, scale}, fonts, buffer);
  const render::PixelRect logical = layout.logical();
  if (logical.h <= 0 || logical.w < 0) fault("the text has no height", 0);
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const render::PixelRect caret = layout.caret(i);
    if (caret.h <= 0 || caret.y < 0 || caret.y + caret.h > logical.h) fault("a caret off the lines", i);
  }
  layout.ink();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(surface);
  layout.draw(cr, 0, 0);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}
