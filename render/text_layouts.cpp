/*
 * Turns object contents, shrunk tries and labels into a TextSpec and hands back the layout kept
 * for an equal one, setting a new layout only when none is found. The three public lookups all end
 * in find, which probes the map with the borrowed spec itself and copies it into an owning Key
 * only on a miss. Each find stamps its entry with the paint number that beginPaint advances, so a
 * returned reference holds only until a later sweep drops that entry.
 */
#include "render/text_layouts.h"

#include <algorithm>
#include <functional>

#include "render/pixels.h"

namespace render {
namespace {

// Layouts untouched for this many paints are dropped.
constexpr std::uint64_t kKeepForPaints = 64;

void hashInto(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

void hashFont(std::size_t& h, const rt::Font& f) {
  hashInto(h, std::hash<std::string_view>{}(f.face));
  hashInto(h, static_cast<std::size_t>(f.points) << 2 | std::size_t{f.bold} << 1 | std::size_t{f.emphasis});
}

std::size_t packed(rt::Color c) { return std::size_t{c.r} << 16 | std::size_t{c.g} << 8 | c.b; }

}  // namespace

std::size_t TextLayouts::Hash::operator()(const TextSpec& v) const {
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
  // A scale of 4 or more reaches into the width's bits; that can only make two specs collide, as
  // same() still compares each field.
  hashInto(h, static_cast<std::size_t>(v.widthPx) << 3 | static_cast<std::size_t>(v.scale) << 1 |
                  static_cast<std::size_t>(v.breakLongWords));
  return h;
}

// Fonts are compared by value, since a Key's spec points to the Key's own font and not to the
// caller's.
bool TextLayouts::Equal::same(const TextSpec& a, const TextSpec& b) {
  return a.widthPx == b.widthPx && a.scale == b.scale && a.breakLongWords == b.breakLongWords &&
         a.tabSpacing == b.tabSpacing && a.align == b.align && a.color == b.color && a.text == b.text &&
         *a.font == *b.font && std::equal(a.runs.begin(), a.runs.end(), b.runs.begin(), b.runs.end());
}

TextLayouts::TextLayouts() : buffer_(hb_buffer_create()) {}

TextLayouts::~TextLayouts() {
  layouts_.clear();
  hb_buffer_destroy(buffer_);
}

void TextLayouts::beginPaint() {
  ++paint_;
  if (paint_ % kKeepForPaints != 0) return;
  // Reached on every 64th paint only: a layout last used in paint 1 stays at 64 (65 < 64 is false)
  // and goes at 128.
  std::erase_if(layouts_, [&](const auto& kv) { return kv.second.lastUsed + kKeepForPaints < paint_; });
}

const TextLayout& TextLayouts::find(const TextSpec& spec) {
  auto it = layouts_.find(spec);
  if (it == layouts_.end()) {
    // Set before it is kept, so that a text that cannot be set leaves no entry behind.
    auto text = std::make_unique<TextLayout>(spec, fonts_, buffer_);
    Key key{std::string(spec.text),
            {spec.runs.begin(), spec.runs.end()},
            *spec.font,
            spec.color,
            spec.align,
            spec.tabSpacing,
            spec.widthPx,
            spec.scale,
            spec.breakLongWords};
    it = layouts_.try_emplace(std::move(key), Entry{std::move(text)}).first;
  }
  it->second.lastUsed = paint_;
  return *it->second.text;
}

const TextLayout& TextLayouts::content(const rt::Object& o, int scale) {
  int widthPx = 0;
  if (o.kind() != rt::Kind::Field) {
    int room = rt::frameRoom(o.frame().style, o.frame().thickness);
    // At least 1, because a width of 0 would mean no wrapping: an object 40 wide with a room of 25
    // gives -10, then 0, then 1 pixel.
    widthPx = std::max(1, PixelMap(scale, {}).length(std::max(0, o.size().w - 2 * room)));
  }
  const rt::Font& font = o.font();
  return find(
      {o.text(), o.runs(), &font, o.fontColor(), o.align(), o.tabSpacing(), widthPx, scale, o.breaksLongWords()});
}

const TextLayout& TextLayouts::shrunk(const rt::Object& o, int scale, int pointsLess) {
  auto smaller = [&](rt::Font f) {
    f.points = std::max(1, f.points - pointsLess);
    return f;
  };
  const rt::Font font = smaller(o.font());
  std::vector<rt::TextRun> runs = o.runs();
  for (rt::TextRun& r : runs) r.font = smaller(r.font);
  // The local font and runs need to last only through find, as a new key copies both.
  return find({o.text(), runs, &font, o.fontColor(), o.align(), o.tabSpacing(), 0, scale});
}

const TextLayout& TextLayouts::label(std::string_view text, const rt::Font& font, rt::Color color, int scale,
                                     int widthPx) {
  return find({text, {}, &font, color, rt::Align::Left, 0, widthPx, scale});
}

}  // namespace render
