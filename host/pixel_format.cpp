#include "host/pixel_format.h"

#include <bit>
#include <cstring>

namespace host {
namespace {

// An 8-bit channel in a mask's run of bits: cut to fewer bits, or its high bits repeated
// below it for more, so that full stays full (0xff becomes 0x3ff in 10 bits).
std::uint32_t place(std::uint32_t value8, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  std::uint32_t v = bits <= 8 ? value8 >> (8 - bits) : (value8 << (bits - 8)) | (value8 >> (16 - bits));
  return (v << shift) & mask;
}

bool oneRun(std::uint32_t mask) {
  if (mask == 0) return false;
  const std::uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0 && std::popcount(mask) <= 16;
}

}  // namespace

bool PixelFormat::convertible() const {
  if (bitsPerPixel != 16 && bitsPerPixel != 32) return false;
  if (!oneRun(red) || !oneRun(green) || !oneRun(blue)) return false;
  if ((red & green) || (red & blue) || (green & blue)) return false;
  const std::uint64_t all = std::uint64_t{red} | green | blue;
  return all < (std::uint64_t{1} << bitsPerPixel);
}

void convert(const PixelFormat& format, const std::uint32_t* from, std::size_t count, std::uint8_t* to) {
  if (format.native()) {
    std::memcpy(to, from, count * 4);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = from[i];
    const std::uint32_t out =
        place((p >> 16) & 0xff, format.red) | place((p >> 8) & 0xff, format.green) | place(p & 0xff, format.blue);
    if (format.bitsPerPixel == 16) {
      const auto half = static_cast<std::uint16_t>(out);
      std::memcpy(to + 2 * i, &half, 2);
    } else {
      std::memcpy(to + 4 * i, &out, 4);
    }
  }
}

}  // namespace host
