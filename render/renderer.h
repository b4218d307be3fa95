#pragma once
// Paints the runtime's application window and its forms with Cairo into an
// image, at 15 twips to the pixel times the scale factor. Reads the model, never changes it.
// The image is the application area with the status strip below it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "render/pixels.h"
#include "runtime/screen.h"

namespace render {

// The largest image the renderer makes (the application window and its status strip, at
// the scale): so many pixels a side, and so many in all, at 4 bytes a pixel (256 MB).
inline constexpr int MaxImageSide = 16384;
inline constexpr std::int64_t MaxImagePixels = std::int64_t{1} << 26;

// The image an application window with client area `app` needs at `scale`; throws
// rt::Error, with both sizes and the limits, when it is larger than the renderer makes.
// An image painted only where it is shown (paintShown) costs memory only there: its
// limit is on the sides alone, and on what is shown of it.
PixelRect checkedImageSize(const rt::Rect& app, int scale, bool paintedWhole = true);

class Renderer final : public rt::Screen {
 public:
  explicit Renderer(int scale = 1);
  ~Renderer() override;

  // Paints the given areas (screen twips), and nothing else, unless the image has to
  // be made anew (first paint, a new application size) or a title bar changed its look.
  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) override;
  // The same, for a screen that shows only the parts `shown` (screen twips) of the image,
  // as a desktop shows its forms' windows: the rest is never painted, so that an image
  // the size of the screen costs memory only where it is seen.
  void paintShown(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty, const std::vector<rt::Rect>& shown);
  int contentHeight(const rt::Object& text) const override;
  int menuItemWidth(const std::string& item) const override;
  void checkApplication(const rt::Rect& app) const override;
  // The same for an image painted with paintShown alone.
  void checkShownApplication(const rt::Rect& app) const;

  // Paints the whole image.
  void paintAll(const rt::Runtime& runtime);
  // Paints the whole application window and writes it as PNG; throws rt::Error naming
  // the file when it cannot be written.
  void writePng(const rt::Runtime& runtime, const std::filesystem::path& file);
  // The same into a file already open for writing; `name` names it in the error.
  void writePng(const rt::Runtime& runtime, int fd, const std::filesystem::path& name);

  int scale() const override;
  // The painted image, 32-bit pixels (Cairo's ARGB32, native byte order), opaque.
  const std::uint32_t* pixels() const;
  int width() const;
  int height() const;
  int stride() const;  // in bytes
  // The parts of the image the last paint renewed, for uploading only those.
  const std::vector<PixelRect>& painted() const;
  // Image pixels for screen twips, and back.
  PixelMap pixelMap(const rt::Runtime& runtime) const;
  // The image pixels the bubble fills; nullopt while none is shown.
  std::optional<PixelRect> bubbleBox(const rt::Runtime& runtime) const;

 private:
  void paintParts(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty, const std::vector<rt::Rect>* shown);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render
