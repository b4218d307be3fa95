#include "render/faces.h"

#include <array>
#include <string>

#include "runtime/object.h"

namespace render {
namespace {

struct FaceSubstitute {
  std::string_view formFace;
  std::string_view installed;
};

// Requested by name, not left to fontconfig's aliases, so that every machine with the
// project's fonts draws the same pixels. "Small Fonts" was a narrow bitmap face for
// small sizes; Liberation Sans Narrow keeps its width.
constexpr std::array<FaceSubstitute, 2> kFaces{{
    {"Arial", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans Narrow"},
}};

// 20 twips to the point, 15 twips to the pixel: 9 pt is 12 pixels at scale 1.
double fontPixels(int points, int scale) { return points * 20.0 * scale / 15.0; }

}  // namespace

std::string_view installedFace(std::string_view formFace) {
  for (const auto& f : kFaces)
    if (rt::sameName(f.formFace, formFace)) return f.installed;
  return formFace;
}

PangoFontDescription* fontDescription(const rt::Font& font, int scale) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, std::string(installedFace(font.face)).c_str());
  pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(d, fontPixels(font.points, scale) * PANGO_SCALE);
  return d;
}

}  // namespace render
