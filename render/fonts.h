#pragma once
// The installed faces that stand for the forms' font faces, opened once, and each size
// they are used at: a HarfBuzz font to shape with, a Cairo font to draw with, and the
// line metrics, all in whole pixels as hinted text sets them.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>

#include "runtime/style.h"

namespace render {

// One face at one pixel size. The fonts it holds live as long as the Fonts that made it.
struct SizedFont {
  hb_font_t* shaper = nullptr;  // positions in 1/64 pixel
  cairo_scaled_font_t* glyphs = nullptr;
  int ascent = 0, descent = 0;  // whole pixels above and below the baseline
  int lineHeight = 0;           // whole pixels from line to line; 0: ascent + descent
  int underlineOffset = 0;      // the underline's top, in pixels below the baseline
  int underlineThickness = 1;
  std::string_view family;  // the installed face, as its file names it
  bool bold = false;
};

// Where fonts-liberation installs the faces' files.
inline constexpr std::string_view InstalledFontDir = "/usr/share/fonts/truetype/liberation/";

struct FreeType;

class Fonts {
 public:
  // Opens the faces' files in `dir`; throws rt::Error naming a file that cannot be read.
  explicit Fonts(std::string_view dir = InstalledFontDir);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // `font` at `scale`. "Arial" is drawn in Liberation Sans, "Small Fonts" in Liberation
  // Sans Narrow, any other face in Liberation Sans; emphasis is the caller's underline.
  const SizedFont& at(const rt::Font& font, int scale);
  // A face that has the character `c`, at the size and weight of `like` (one of these
  // Fonts'), for a character that face lacks; nullptr when no installed face has it. The
  // first call starts fontconfig, and each face found is opened once.
  const SizedFont* fallback(const SizedFont& like, hb_codepoint_t c);
  // How many faces have been opened for characters the four lack.
  std::size_t fallbackFaces() const { return fallbacks_.size(); }

 private:
  struct Face;
  struct Size;
  std::unique_ptr<Face> openFace(const std::string& path, int index, double lineHeightEms);
  const SizedFont& sized(const Face& face, double px, int points);
  const Face* findFallback(hb_codepoint_t c, bool bold);

  FreeType* freeType_ = nullptr;  // held while the Fonts live, and by each face
  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::unique_ptr<Face>> fallbacks_;
  std::vector<std::unique_ptr<Size>> sizes_;
  cairo_font_options_t* options_;
  FcConfig* fontconfig_ = nullptr;  // made at the first character the faces lack
  // Characters no installed face has, not looked for again (a few thousand at most).
  std::unordered_set<hb_codepoint_t> faceless_;
};

}  // namespace render
