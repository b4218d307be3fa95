#include "render/text_layouts.h"

#include <algorithm>
#include <functional>

#include <pango/pangocairo.h>

#include "render/faces.h"
#include "render/pixels.h"

namespace render {
namespace {

// Layouts untouched for this many paints are dropped.
constexpr std::uint64_t kKeepForPaints = 64;

guint16 channel(std::uint8_t c) { return static_cast<guint16>(c * 257); }

void addSpan(PangoAttrList* attrs, std::size_t start, std::size_t end, const rt::Font& font,
             rt::Color color, int scale) {
  if (end <= start) return;
  auto place = [&](PangoAttribute* a) {
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attrs, a);
  };
  PangoFontDescription* d = fontDescription(font, scale);
  place(pango_attr_font_desc_new(d));
  pango_font_description_free(d);
  place(pango_attr_foreground_new(channel(color.r), channel(color.g), channel(color.b)));
  // Emphasis is the font's one style beyond the weight; we draw it underlined.
  if (font.emphasis) place(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (int line = lineHeightPixels(font, scale)) place(pango_attr_line_height_new_absolute(line * PANGO_SCALE));
}

// Attributes that cover the text once, without overlaps: each run in its own font and
// colour, the bytes between runs in the base font and colour.
PangoAttrList* spans(std::string_view text, std::span<const rt::TextRun> runs,
                     const rt::Font& base, rt::Color baseColor, int scale) {
  PangoAttrList* attrs = pango_attr_list_new();
  // Lines break between words only, and never gain a hyphen.
  pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
  std::vector<rt::TextRun> sorted(runs.begin(), runs.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const rt::TextRun& a, const rt::TextRun& b) { return a.start < b.start; });
  std::size_t at = 0;
  for (const auto& run : sorted) {
    std::size_t start = std::clamp(run.start, at, text.size());
    std::size_t end = std::clamp(run.start + run.length, start, text.size());
    addSpan(attrs, at, start, base, baseColor, scale);
    addSpan(attrs, start, end, run.font, run.color, scale);
    at = end;
  }
  addSpan(attrs, at, text.size(), base, baseColor, scale);
  return attrs;
}

void hashInto(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

void hashFont(std::size_t& h, const rt::Font& f) {
  hashInto(h, std::hash<std::string_view>{}(f.face));
  hashInto(h, static_cast<std::size_t>(f.points) << 2 | std::size_t{f.bold} << 1 | std::size_t{f.emphasis});
}

std::size_t packed(rt::Color c) { return std::size_t{c.r} << 16 | std::size_t{c.g} << 8 | c.b; }

}  // namespace

std::size_t TextLayouts::Hash::operator()(const View& v) const {
  std::size_t h = std::hash<std::string_view>{}(v.text);
  for (const auto& run : v.runs) {
    hashInto(h, run.start);
    hashInto(h, run.length);
    hashFont(h, run.font);
    hashInto(h, packed(run.color));
  }
  hashFont(h, *v.font);
  hashInto(h, packed(v.color));
  hashInto(h, static_cast<std::size_t>(v.align));
  hashInto(h, static_cast<std::size_t>(v.tabSpacing));
  hashInto(h, static_cast<std::size_t>(v.widthPx) << 2 | static_cast<std::size_t>(v.scale));
  return h;
}

bool TextLayouts::Equal::same(const View& a, const View& b) {
  return a.widthPx == b.widthPx && a.scale == b.scale && a.tabSpacing == b.tabSpacing && a.align == b.align &&
         a.color == b.color && a.text == b.text && *a.font == *b.font &&
         std::equal(a.runs.begin(), a.runs.end(), b.runs.begin(), b.runs.end());
}

TextLayouts::Entry::~Entry() {
  if (text.pixels) pixman_image_unref(text.pixels);
  if (text.image) cairo_surface_destroy(text.image);
  if (text.layout) g_object_unref(text.layout);
}

TextLayouts::TextLayouts() {
  // Made fontconfig's current configuration before the font map is made, which then
  // uses it: a map made first starts loading the system's. (A configuration handed to
  // the map itself is never let go.)
  if (FcConfig* config = installedFontConfig()) {
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);
  }
  fontMap_ = pango_cairo_font_map_new();
  context_ = pango_font_map_create_context(fontMap_);
  // Fixed options rather than the desktop's, so that goldens hold on every machine.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context_, 96);
}

TextLayouts::~TextLayouts() {
  layouts_.clear();
  g_object_unref(context_);
  g_object_unref(fontMap_);
}

void TextLayouts::beginPaint() {
  ++paint_;
  if (paint_ % kKeepForPaints != 0) return;
  std::erase_if(layouts_, [&](const auto& kv) { return kv.second.lastUsed + kKeepForPaints < paint_; });
}

PangoLayout* TextLayouts::build(const View& key) const {
  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_text(layout, key.text.data(), static_cast<int>(key.text.size()));
  PangoFontDescription* base = fontDescription(*key.font, key.scale);
  pango_layout_set_font_description(layout, base);
  pango_font_description_free(base);
  PangoAttrList* attrs = spans(key.text, key.runs, *key.font, key.color, key.scale);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  if (key.widthPx > 0) {
    pango_layout_set_width(layout, key.widthPx * PANGO_SCALE);
    // A word wider than the line stays whole; the painter lets it stand out of its object.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  } else {
    pango_layout_set_width(layout, -1);
  }
  pango_layout_set_alignment(layout, key.align == rt::Align::Center ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
  if (key.tabSpacing > 0) {
    // Two stops are enough: Pango repeats the last interval for every further tab.
    int step = static_cast<int>(key.tabSpacing * key.scale * PANGO_SCALE / double(TwipsPerPixel));
    PangoTabArray* tabs = pango_tab_array_new_with_positions(2, FALSE, PANGO_TAB_LEFT, step,
                                                             PANGO_TAB_LEFT, 2 * step);
    pango_layout_set_tabs(layout, tabs);
    pango_tab_array_free(tabs);
  }
  return layout;
}

const TextLayout& TextLayouts::find(const View& view) {
  auto it = layouts_.find(view);
  if (it == layouts_.end()) {
    Key key{std::string(view.text), {view.runs.begin(), view.runs.end()}, *view.font, view.color,
            view.align, view.tabSpacing, view.widthPx, view.scale};
    it = layouts_.try_emplace(std::move(key)).first;
    TextLayout& t = it->second.text;
    t.layout = build(it->first.view());
    pango_layout_get_pixel_extents(t.layout, &t.ink, &t.logical);
  }
  it->second.lastUsed = paint_;
  return it->second.text;
}

const TextLayout& TextLayouts::content(const rt::Object& o, int scale) {
  int widthPx = 0;
  if (o.kind() != rt::Kind::Field) {
    int room = rt::frameRoom(o.frame().style, o.frame().thickness);
    widthPx = std::max(1, PixelMap(scale, {}).length(std::max(0, o.size().w - 2 * room)));
  }
  const rt::Font& font = o.font();
  return find({o.text(), o.runs(), &font, o.fontColor(), o.align(), o.tabSpacing(), widthPx, scale});
}

const TextLayout& TextLayouts::label(std::string_view text, const rt::Font& font, rt::Color color, int scale,
                                     int widthPx) {
  return find({text, {}, &font, color, rt::Align::Left, 0, widthPx, scale});
}

}  // namespace render
