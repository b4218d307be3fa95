#include "render/faces.h"

#include <array>
#include <cmath>
#include <string>

#include "runtime/object.h"

namespace render {
namespace {

struct FaceSubstitute {
  std::string_view formFace;
  std::string_view installed;
  double lineHeightEms = 0;  // 0: the installed face's own
};

// The files of the installed faces, normal and bold (no form draws italics), as
// fonts-liberation installs them. They cover Latin, Greek and Cyrillic; a fallback face
// for other scripts (DejaVu Sans) would add a tenth to the demo's start-up.
constexpr std::array<std::string_view, 4> kFontFiles{
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
};

// Requested by name, not left to fontconfig's aliases, so that every machine with the
// project's fonts draws the same pixels. "Small Fonts" was a narrow bitmap face for
// small sizes; Liberation Sans Narrow keeps its width, and one em from line to line keeps
// its close setting (the help form's 28-line key reference fits its frame only so).
constexpr std::array<FaceSubstitute, 2> kFaces{{
    {"Arial", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans Narrow", 1.0},
}};

const FaceSubstitute* substituteFor(std::string_view formFace) {
  for (const auto& f : kFaces)
    if (rt::sameName(f.formFace, formFace)) return &f;
  return nullptr;
}

// 20 twips to the point, 15 twips to the pixel: 9 pt is 12 pixels at scale 1.
double fontPixels(int points, int scale) { return points * 20.0 * scale / 15.0; }

}  // namespace

std::string_view installedFace(std::string_view formFace) {
  const FaceSubstitute* f = substituteFor(formFace);
  return f ? f->installed : formFace;
}

PangoFontDescription* fontDescription(const rt::Font& font, int scale) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, std::string(installedFace(font.face)).c_str());
  pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(d, fontPixels(font.points, scale) * PANGO_SCALE);
  return d;
}

int lineHeightPixels(const rt::Font& font, int scale) {
  const FaceSubstitute* f = substituteFor(font.face);
  if (!f || f->lineHeightEms <= 0) return 0;
  // Whole pixels, so that every baseline falls on a pixel and the glyphs stay crisp.
  return static_cast<int>(std::lround(f->lineHeightEms * fontPixels(font.points, scale)));
}

}  // namespace render

namespace render {

// Reading the system's configuration (some fifty files, and caches of every font on the
// machine) took a third of the demo's start-up; four files are all that is drawn with.
FcConfig* installedFontConfig() {
  FcConfig* config = FcConfigCreate();
  for (std::string_view file : kFontFiles) {
    const std::string path(file);
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
      FcConfigDestroy(config);
      return nullptr;
    }
  }
  return config;
}

}  // namespace render
