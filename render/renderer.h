#pragma once
// Paints the runtime's application window and its forms with Cairo and Pango into an
// image, at 15 twips to the pixel times the scale factor. Reads the model, never changes it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/screen.h"

namespace render {

class Renderer final : public rt::Screen {
 public:
  explicit Renderer(int scale = 1);
  ~Renderer() override;

  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) override;
  int contentHeight(const rt::Object& text) const override;

  // Paints the whole application window and writes it as PNG; throws rt::Error naming
  // the file when it cannot be written.
  void writePng(const rt::Runtime& runtime, const std::filesystem::path& file);

  int scale() const;
  // The painted image, 32-bit pixels (Cairo's ARGB32, native byte order).
  const std::uint32_t* pixels() const;
  int width() const;
  int height() const;
  int stride() const;  // in bytes

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render
