#include "render/text_layouts.h"

#include <algorithm>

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
PangoAttrList* spans(std::string_view text, const std::vector<rt::TextRun>& runs,
                     const rt::Font& base, rt::Color baseColor, int scale) {
  PangoAttrList* attrs = pango_attr_list_new();
  // Lines break between words only, and never gain a hyphen.
  pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
  std::vector<rt::TextRun> sorted = runs;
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

}  // namespace

TextLayouts::Entry& TextLayouts::Entry::operator=(Entry&& o) noexcept {
  if (this != &o) {
    if (layout) g_object_unref(layout);
    layout = o.layout;
    lastUsed = o.lastUsed;
    o.layout = nullptr;
  }
  return *this;
}

TextLayouts::Entry::~Entry() {
  if (layout) g_object_unref(layout);
}

TextLayouts::TextLayouts() : fontMap_(pango_cairo_font_map_new()) {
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
  contents_.clear();
  labels_.clear();
  g_object_unref(context_);
  g_object_unref(fontMap_);
}

void TextLayouts::beginPaint() {
  ++paint_;
  if (paint_ % kKeepForPaints != 0) return;
  std::erase_if(contents_, [&](const auto& kv) { return kv.second.entry.lastUsed + kKeepForPaints < paint_; });
  std::erase_if(labels_, [&](const auto& kv) { return kv.second.lastUsed + kKeepForPaints < paint_; });
}

PangoLayout* TextLayouts::build(const ContentKey& key, int scale) const {
  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_text(layout, key.text.data(), static_cast<int>(key.text.size()));
  PangoFontDescription* base = fontDescription(key.font, scale);
  pango_layout_set_font_description(layout, base);
  pango_font_description_free(base);
  PangoAttrList* attrs = spans(key.text, key.runs, key.font, key.color, scale);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  if (key.widthPx > 0) {
    pango_layout_set_width(layout, key.widthPx * PANGO_SCALE);
    // A word wider than the line stays whole and is cut at the edge, as labels that
    // are a pixel too narrow for their word ("Close") expect.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  } else {
    pango_layout_set_width(layout, -1);
  }
  pango_layout_set_alignment(layout, key.align == rt::Align::Center ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
  if (key.tabSpacing > 0) {
    // Two stops are enough: Pango repeats the last interval for every further tab.
    int step = static_cast<int>(key.tabSpacing * scale * PANGO_SCALE / double(TwipsPerPixel));
    PangoTabArray* tabs = pango_tab_array_new_with_positions(2, FALSE, PANGO_TAB_LEFT, step,
                                                             PANGO_TAB_LEFT, 2 * step);
    pango_layout_set_tabs(layout, tabs);
    pango_tab_array_free(tabs);
  }
  return layout;
}

PangoLayout* TextLayouts::content(const rt::Object& o, int scale) {
  PixelMap px(scale, {});
  ContentKey key;
  key.text = o.text();
  key.runs = o.runs();
  key.font = o.font();
  key.color = o.fontColor();
  key.align = o.align();
  key.tabSpacing = o.tabSpacing();
  if (o.kind() != rt::Kind::Field) {
    int room = rt::frameRoom(o.frame().style, o.frame().thickness);
    key.widthPx = std::max(1, px.length(std::max(0, o.size().w - 2 * room)));
  }
  ContentEntry& slot = contents_[{&o, scale}];
  if (!slot.entry.layout || !(slot.key == key)) {
    slot.entry = Entry();
    slot.entry.layout = build(key, scale);
    slot.key = std::move(key);
  }
  slot.entry.lastUsed = paint_;
  return slot.entry.layout;
}

PangoLayout* TextLayouts::label(std::string_view text, const rt::Font& font, rt::Color color,
                                int scale, int widthPx) {
  std::uint32_t packed = (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
  LabelKey key{std::string(text), font.face, font.points, font.bold, font.emphasis, packed, scale, widthPx};
  Entry& slot = labels_[key];
  if (!slot.layout) {
    ContentKey content;
    content.text = std::string(text);
    content.font = font;
    content.color = color;
    content.widthPx = widthPx;
    slot.layout = build(content, scale);
  }
  slot.lastUsed = paint_;
  return slot.layout;
}

}  // namespace render
