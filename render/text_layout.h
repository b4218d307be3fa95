#pragma once
// A text set in lines for drawing: shaped with HarfBuzz, broken between words to fit a
// width, with tab stops and alignment, as glyph runs in whole pixels that Cairo draws.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <cairo.h>
#include <hb.h>
#include <pixman.h>

#include "render/fonts.h"
#include "render/pixels.h"
#include "runtime/style.h"

namespace render {

// Everything that shapes a text: its bytes, its runs (the bytes between them are in the
// base font and colour), and how it is set.
struct TextSpec {
  std::string_view text;
  std::span<const rt::TextRun> runs;
  const rt::Font* font;
  rt::Color color;
  rt::Align align;
  int tabSpacing;  // twips between tab stops; 0: eight spaces of the base font
  int widthPx;     // lines break to fit this; 0: only at line breaks
  int scale;
  bool breakLongWords = false;  // a word wider than widthPx breaks where the line ends
};

// Glyphs of one font and colour, their origins from the layout's top-left corner.
struct GlyphRun {
  cairo_scaled_font_t* font;  // the Fonts' own
  rt::Color color;
  std::vector<cairo_glyph_t> glyphs;
  PixelRect underline;  // empty unless the run is emphasised
};

class TextLayout {
 public:
  // Sets `spec` in `fonts`; `buffer` is scratch for the shaper.
  TextLayout(const TextSpec& spec, Fonts& fonts, hb_buffer_t* buffer);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // The glyphs as drawn, run by run.
  const std::vector<GlyphRun>& runs() const { return runs_; }
  // The lines' boxes together: each line as wide as its glyphs, as high as its fonts set it.
  const PixelRect& logical() const { return logical_; }
  std::size_t lineCount() const { return lines_.size(); }
  // The pixels the glyphs and underlines touch; measured on the first call, which loads
  // the glyphs.
  const PixelRect& ink() const;
  // The caret before byte `index`: its x, and the top and height of its line.
  PixelRect caret(std::size_t index) const;
  // Draws the text with the layout's top-left corner at (x, y).
  void draw(cairo_t* cr, int x, int y) const;

  // The drawn text on a transparent ground, its top-left corner at `imageAt` from the
  // layout's, and the same pixels as pixman sees them; made by showLayout (draw.h).
  mutable cairo_surface_t* image = nullptr;
  mutable pixman_image_t* pixels = nullptr;
  mutable PixelRect imageAt{};

 private:
  struct Line {
    std::size_t start, end;  // bytes
    int top, height;
  };
  struct CaretStop {
    std::size_t index;
    int x;
    std::size_t line;
  };
  friend class LineSetter;

  std::vector<GlyphRun> runs_;
  std::vector<Line> lines_;
  std::vector<CaretStop> stops_;
  PixelRect logical_{};
  mutable std::optional<PixelRect> ink_;
};

}  // namespace render
