/*
 * Compares a painted image with a stored PNG and reports the outcome as a GoogleTest result. Both
 * entry points bring their image into a cairo surface and pass it to compareWithGolden(), which
 * counts the pixels that differ by more than the tolerance. A mismatch leaves the painted image in
 * the output directory, with a difference image beside it when the sizes agree. With
 * DP_UPDATE_GOLDEN set to 1 the image becomes the new golden and no comparison takes place.
 */
#include "golden.h"

#include <cairo.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace golden {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface imageOf(const render::Renderer& r) {
  // A copy, so that writing it cannot disturb the renderer's own surface.
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.width(), r.height()), &cairo_surface_destroy);
  // Cairo wants a flush before its pixels are touched directly and a mark_dirty after they are
  // written.
  cairo_surface_flush(s.get());
  auto* dst = cairo_image_surface_get_data(s.get());
  const auto* src = reinterpret_cast<const unsigned char*>(r.pixels());
  // The two strides can differ, so the copy goes row by row, four bytes to a pixel.
  int dstStride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < r.height(); ++y)
    std::copy_n(src + std::ptrdiff_t{y} * r.stride(), r.width() * 4, dst + std::ptrdiff_t{y} * dstStride);
  cairo_surface_mark_dirty(s.get());
  return s;
}

// The stride is in bytes, so the row is found on the byte pointer and only then read as 32-bit
// pixels. Neither x nor y is checked against the size.
std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
  const auto* row = cairo_image_surface_get_data(s) + std::ptrdiff_t{y} * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Gives the largest difference of the four channels, not their sum: 0xff102030 against 0xff142033
// differs by 4 and 3, so the result is 4.
int channelDifference(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16, 24}) {
    int d = std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
    worst = std::max(worst, d);
  }
  return worst;
}

// Can be called repeatedly, as create_directories() accepts a directory that already exists.
std::filesystem::path outputDir() {
  std::filesystem::path dir = DP_GOLDEN_OUT;
  std::filesystem::create_directories(dir);
  return dir;
}

testing::AssertionResult compareWithGolden(Surface actual, const std::string& name, Tolerance tolerance) {
  const int actualW = cairo_image_surface_get_width(actual.get()),
            actualH = cairo_image_surface_get_height(actual.get());
  const std::filesystem::path file = std::filesystem::path(DP_GOLDEN_DIR) / (name + ".png");

  // Tested before the golden is looked for, so a missing one can be created this way. Values other
  // than "1" leave the comparison on.
  if (const char* update = std::getenv("DP_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    if (cairo_surface_write_to_png(actual.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
      return testing::AssertionFailure() << file << ": cannot write the golden";
    return testing::AssertionSuccess() << file << " rewritten";
  }

  const std::filesystem::path actualFile = outputDir() / (name + ".actual.png");
  // A missing golden is a failure, so a new test cannot pass without a reference image.
  if (!std::filesystem::exists(file)) {
    cairo_surface_write_to_png(actual.get(), actualFile.c_str());
    return testing::AssertionFailure() << file << ": no golden yet; the painted image is " << actualFile
                                       << " (run with DP_UPDATE_GOLDEN=1 to take it)";
  }
  Surface expected(cairo_image_surface_create_from_png(file.c_str()), &cairo_surface_destroy);
  // Cairo reports a failed load through the status of the surface it returns, not through a null
  // pointer.
  if (cairo_surface_status(expected.get()) != CAIRO_STATUS_SUCCESS)
    return testing::AssertionFailure() << file << ": cannot read the golden";
  cairo_surface_flush(expected.get());

  const int w = cairo_image_surface_get_width(expected.get()), h = cairo_image_surface_get_height(expected.get());
  // The loop below reads both images at the same x and y, so the sizes must match first.
  if (w != actualW || h != actualH) {
    cairo_surface_write_to_png(actual.get(), actualFile.c_str());
    return testing::AssertionFailure() << name << ": painted " << actualW << "x" << actualH << ", the golden is " << w
                                       << "x" << h << "; see " << actualFile;
  }

  Surface diff(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
  cairo_surface_flush(diff.get());
  auto* diffData = cairo_image_surface_get_data(diff.get());
  const int diffStride = cairo_image_surface_get_stride(diff.get());
  long differing = 0;
  int worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int d = channelDifference(pixel(actual.get(), x, y), pixel(expected.get(), x, y));
      worst = std::max(worst, d);
      // The limit itself is still allowed: with a channel tolerance of 2, a difference of 2 is
      // painted pale red and not counted, while 3 is painted red and counted. Equal pixels are
      // white.
      bool counts = d > tolerance.channel;
      differing += counts;
      reinterpret_cast<std::uint32_t*>(diffData + std::ptrdiff_t{y} * diffStride)[x] =
          counts ? 0xffff0000u : (d > 0 ? 0xffffc0c0u : 0xffffffffu);
    }
  cairo_surface_mark_dirty(diff.get());
  // The cast rounds down: a fraction of 0.001 on a 50 by 30 image gives 1.5, so one pixel may
  // differ.
  const long allowed = static_cast<long>(tolerance.fraction * w * h);
  if (differing <= allowed) return testing::AssertionSuccess();

  const std::filesystem::path diffFile = outputDir() / (name + ".diff.png");
  // Reached only on failure; a passing comparison writes no files.
  cairo_surface_write_to_png(actual.get(), actualFile.c_str());
  cairo_surface_write_to_png(diff.get(), diffFile.c_str());
  return testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than " << tolerance.channel
                                     << " (at most " << allowed << " may; worst " << worst << "); see " << actualFile
                                     << " and " << diffFile;
}

}  // namespace

testing::AssertionResult matchesGolden(render::Renderer& renderer, const rt::Runtime& runtime, const std::string& name,
                                       Tolerance tolerance) {
  // Paints everything anew, so the image shows the runtime's present state and not what earlier
  // painting left.
  renderer.paintAll(runtime);
  return compareWithGolden(imageOf(renderer), name, tolerance);
}

testing::AssertionResult matchesGoldenPng(const std::filesystem::path& png, const std::string& name,
                                          Tolerance tolerance) {
  Surface actual(cairo_image_surface_create_from_png(png.c_str()), &cairo_surface_destroy);
  // Checked before the pixels are used, since a surface in an error state has no image data.
  if (cairo_surface_status(actual.get()) != CAIRO_STATUS_SUCCESS)
    return testing::AssertionFailure() << png << ": cannot read the image";
  cairo_surface_flush(actual.get());
  return compareWithGolden(std::move(actual), name, tolerance);
}

}  // namespace golden
