#include "render/fonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "runtime/error.h"
#include "runtime/object.h"

namespace render {
namespace {

struct FaceSubstitute {
  std::string_view formFace;
  std::array<std::string_view, 2> files;  // normal, bold: no form draws italics
  double lineHeightEms = 0;               // 0: the installed face's own
};

// Liberation Sans has Arial's metrics. "Small Fonts" was a narrow bitmap face for small
// sizes; Liberation Sans Narrow keeps its width, and one em from line to line keeps its
// close setting (the help form's 28-line key reference fits its frame only so). The faces
// cover Latin, Greek and Cyrillic.
constexpr std::array<FaceSubstitute, 2> kFaces{{
    {"Arial", {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}},
    {"Small Fonts", {"LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf"}, 1.0},
}};

std::size_t substituteFor(std::string_view formFace) {
  for (std::size_t i = 0; i < kFaces.size(); ++i)
    if (rt::sameName(kFaces[i].formFace, formFace)) return i;
  return 0;
}

// 20 twips to the point, 15 twips to the pixel: 9 pt is 12 pixels at scale 1.
double fontPixels(int points, int scale) { return points * 20.0 * scale / 15.0; }

}  // namespace

// A FreeType face goes when Cairo lets go of its font face, which may be after the Fonts
// that made it (Cairo keeps recently used fonts); the library goes with the last of them.
struct FreeType {
  FT_Library library = nullptr;
  int users = 1;
  void release() {
    if (--users > 0) return;
    FT_Done_FreeType(library);
    delete this;
  }
};

namespace {

struct FreeTypeFace {
  FreeType* freeType;
  FT_Face face;
};
const cairo_user_data_key_t kFreeTypeFaceKey{};

void releaseFreeTypeFace(void* data) {
  auto* f = static_cast<FreeTypeFace*>(data);
  FT_Done_Face(f->face);
  f->freeType->release();
  delete f;
}

// The underline's thickness in whole pixels and its top below the baseline, from the
// face's top edge above the baseline and thickness in pixels: both edges on pixel
// boundaries, so that it stays one crisp band. Worked in 1/1024 pixel, where a band's
// centre falls on a pixel's centre when the band is odd, on a boundary when it is even.
void quantizeUnderline(double topAbove, double thickness, int& top, int& height) {
  constexpr int kUnit = 1024;
  const int t = static_cast<int>(std::lround(thickness * kUnit));
  const int p = static_cast<int>(std::lround(topAbove * kUnit));
  height = std::max(1, (t + kUnit / 2) / kUnit);
  const int centre = height % 2 ? ((p - t / 2) & ~(kUnit - 1)) + kUnit / 2 : (p - t / 2 + kUnit / 2) & ~(kUnit - 1);
  top = -(centre + kUnit * height / 2) / kUnit;
}

}  // namespace

struct Fonts::Face {
  std::string path;
  FT_Face ft = nullptr;
  cairo_font_face_t* cairo = nullptr;
  hb_face_t* hb = nullptr;
  double lineHeightEms = 0;
  bool bold = false;  // drawn for text that asks for bold
  ~Face() {
    if (hb) hb_face_destroy(hb);
    if (cairo) cairo_font_face_destroy(cairo);
  }
};

struct Fonts::Size {
  const Face* face = nullptr;
  double px = 0;
  int points = 0;
  bool bold = false;  // whether the text asked for bold
  SizedFont font;
  ~Size() {
    hb_font_destroy(font.shaper);
    cairo_scaled_font_destroy(font.glyphs);
  }
};

Fonts::Fonts(std::string_view dir) {
  freeType_ = new FreeType;
  if (FT_Init_FreeType(&freeType_->library) != 0) {
    delete freeType_;
    throw rt::Error("fonts: cannot start FreeType");
  }
  // A constructor that throws runs no destructor: the faces made so far go with the
  // vector, and the library with them.
  struct Use {
    Fonts& fonts;
    bool done = false;
    ~Use() {
      if (!done) fonts.freeType_->release();
    }
  } use{*this};
  for (const FaceSubstitute& substitute : kFaces)
    for (std::string_view file : substitute.files) {
      faces_.push_back(openFace(std::string(dir) + std::string(file), 0, substitute.lineHeightEms));
      faces_.back()->bold = file == substitute.files[1];
    }
  // Fixed options rather than the desktop's, so that goldens hold on every machine.
  options_ = cairo_font_options_create();
  if (cairo_font_options_status(options_) != CAIRO_STATUS_SUCCESS)
    throw rt::Error("fonts: cannot make Cairo's font options");
  cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options_, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  use.done = true;
}

std::unique_ptr<Fonts::Face> Fonts::openFace(const std::string& path, int index, double lineHeightEms) {
  auto face = std::make_unique<Face>();
  face->path = path;
  face->lineHeightEms = lineHeightEms;
  if (FT_New_Face(freeType_->library, face->path.c_str(), index, &face->ft) != 0)
    throw rt::Error(face->path + ": cannot read the font");
  ++freeType_->users;
  auto* owned = new FreeTypeFace{freeType_, face->ft};
  face->cairo = cairo_ft_font_face_create_for_ft_face(face->ft, 0);
  if (cairo_font_face_status(face->cairo) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(face->cairo, &kFreeTypeFaceKey, owned, releaseFreeTypeFace) !=
          CAIRO_STATUS_SUCCESS) {
    releaseFreeTypeFace(owned);
    throw rt::Error(face->path + ": cannot draw with the font");
  }
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(face->path.c_str());
  if (!blob) throw rt::Error(face->path + ": cannot read the font");
  face->hb = hb_face_create(blob, static_cast<unsigned>(index));
  hb_blob_destroy(blob);
  return face;
}

Fonts::~Fonts() {
  sizes_.clear();
  faces_.clear();
  fallbacks_.clear();
  if (fontconfig_) FcConfigDestroy(fontconfig_);
  cairo_font_options_destroy(options_);
  freeType_->release();
}

const SizedFont& Fonts::at(const rt::Font& font, int scale) {
  const Face& face = *faces_[substituteFor(font.face) * 2 + (font.bold ? 1 : 0)];
  // Form files give 1 to 500 points; code that gives less gets the smallest size.
  return sized(face, fontPixels(std::max(1, font.points), scale), font.points);
}

// [SECTION] Fallback faces
//
// The four faces cover Latin, Greek and Cyrillic. A character they lack (Japanese, Arabic,
// Thai ...) is drawn in an installed face that has it, found through fontconfig. Nothing
// of this runs until a text asks for such a character: a run in English starts no
// fontconfig and opens no other face.

const SizedFont* Fonts::fallback(const SizedFont& like, hb_codepoint_t c) {
  const Size* base = nullptr;
  for (const auto& s : sizes_)
    if (&s->font == &like) base = s.get();
  if (!base) return nullptr;
  const bool bold = base->bold;
  for (const auto& f : fallbacks_)
    if (f->bold == bold && FT_Get_Char_Index(f->ft, c) != 0) return &sized(*f, base->px, base->points);
  // Asking fontconfig takes a millisecond or more: a character no face has is asked once.
  constexpr std::size_t kMaxFaceless = 4096;
  if (faceless_.count(c)) return nullptr;
  const Face* face = findFallback(c, bold);
  if (!face && faceless_.size() < kMaxFaceless) faceless_.insert(c);
  return face ? &sized(*face, base->px, base->points) : nullptr;
}

const Fonts::Face* Fonts::findFallback(hb_codepoint_t c, bool bold) {
  if (!fontconfig_) {
    fontconfig_ = FcInitLoadConfigAndFonts();
    if (!fontconfig_) return nullptr;
  }
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(fontconfig_, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* sorted = FcFontSort(fontconfig_, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!sorted) return nullptr;
  const Face* found = nullptr;
  for (int i = 0; i < sorted->nfont && !found; ++i) {
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c))
      continue;
    if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
    FcPatternGetInteger(sorted->fonts[i], FC_WEIGHT, 0, &weight);
    try {
      std::unique_ptr<Face> face = openFace(reinterpret_cast<const char*>(file), index, 0);
      face->bold = bold;
      // A face without a bold of its own is emboldened, as the text around it is bold.
      if (bold && weight < FC_WEIGHT_DEMIBOLD) cairo_ft_font_face_set_synthesize(face->cairo, CAIRO_FT_SYNTHESIZE_BOLD);
      found = face.get();
      fallbacks_.push_back(std::move(face));
    } catch (const rt::Error&) {
      // A face fontconfig lists but that cannot be read: the next one may do.
    }
  }
  FcFontSetDestroy(sorted);
  return found;
}

const SizedFont& Fonts::sized(const Face& face, double px, int points) {
  for (const auto& s : sizes_)
    if (s->face == &face && s->px == px) return s->font;

  cairo_matrix_t size, device;
  cairo_matrix_init_scale(&size, px, px);
  cairo_matrix_init_identity(&device);
  cairo_scaled_font_t* glyphs = cairo_scaled_font_create(face.cairo, &size, &device, options_);
  if (cairo_scaled_font_status(glyphs) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(glyphs);
    throw rt::Error(face.path + ": cannot draw with the font at " + std::to_string(points) + " points");
  }
  auto s = std::make_unique<Size>();
  s->face = &face;
  s->px = px;
  s->points = points;
  s->bold = face.bold;
  SizedFont& f = s->font;
  f.glyphs = glyphs;
  f.shaper = hb_font_create(face.hb);
  const int units = static_cast<int>(std::lround(px * 64));
  hb_font_set_scale(f.shaper, units, units);
  // Hinted metrics are whole pixels already; the ceiling only guards against rounding.
  cairo_font_extents_t e;
  cairo_scaled_font_extents(glyphs, &e);
  f.ascent = static_cast<int>(std::ceil(e.ascent - 1e-6));
  f.descent = static_cast<int>(std::ceil(e.descent - 1e-6));
  if (face.lineHeightEms > 0) f.lineHeight = static_cast<int>(std::lround(face.lineHeightEms * px));
  // The post table's underline top; FreeType's own position is the band's centre.
  const double perUnit = px / face.ft->units_per_EM;
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face.ft, FT_SFNT_POST));
  const double topAbove =
      post ? post->underlinePosition : face.ft->underline_position + face.ft->underline_thickness / 2;
  const double thickness = post ? post->underlineThickness : face.ft->underline_thickness;
  quantizeUnderline(topAbove * perUnit, thickness * perUnit, f.underlineOffset, f.underlineThickness);
  f.family = face.ft->family_name ? face.ft->family_name : "";
  f.bold = face.ft->style_flags & FT_STYLE_FLAG_BOLD;
  sizes_.push_back(std::move(s));
  return sizes_.back()->font;
}

}  // namespace render
