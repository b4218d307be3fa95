#pragma once
// How a TrueColor screen lays out a pixel, and the renderer's pixels (32-bit words, red in
// bits 16-23) converted to it: screens of 15 and 16 bits (VNC servers), 24 and 30 bits
// (deep-colour monitors) alike.

#include <cstddef>
#include <cstdint>

namespace host {

struct PixelFormat {
  int bitsPerPixel = 32;  // 16 or 32
  std::uint32_t red = 0xff0000, green = 0xff00, blue = 0xff;

  // The renderer's own layout: rows go to the server as they are.
  bool native() const { return bitsPerPixel == 32 && red == 0xff0000 && green == 0xff00 && blue == 0xff; }
  // Whether convert() can fill pixels of this format: 16 or 32 bits, each mask one run of
  // 1 to 16 bits, no two overlapping.
  bool convertible() const;
  std::size_t bytesPerPixel() const { return static_cast<std::size_t>(bitsPerPixel) / 8; }
};

// Writes `count` pixels of `from` into `to` in `format`, in the host's byte order.
void convert(const PixelFormat& format, const std::uint32_t* from, std::size_t count, std::uint8_t* to);

}  // namespace host
