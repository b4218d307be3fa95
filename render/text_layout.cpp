#include "render/text_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace render {
namespace {

// A stretch of the text in one font and colour.
struct Span {
  std::size_t start, end;
  const SizedFont* font;
  rt::Color color;
  bool underline;
};

// Spans that cover the text once, without overlaps: each run in its own font and colour,
// the bytes between runs in the base font and colour.
std::vector<Span> spansOf(const TextSpec& t, Fonts& fonts) {
  std::vector<Span> spans;
  auto add = [&](std::size_t start, std::size_t end, const rt::Font& f, rt::Color c) {
    if (end > start) spans.push_back({start, end, &fonts.at(f, t.scale), c, f.emphasis});
  };
  std::vector<const rt::TextRun*> sorted;
  for (const auto& run : t.runs) sorted.push_back(&run);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const rt::TextRun* a, const rt::TextRun* b) { return a->start < b->start; });
  const std::size_t size = t.text.size();
  std::size_t at = 0;
  for (const rt::TextRun* run : sorted) {
    const std::size_t start = std::clamp(run->start, at, size);
    const std::size_t end = start + std::min(run->length, size - start);
    add(at, start, *t.font, t.color);
    add(start, end, run->font, run->color);
    at = end;
  }
  add(at, size, *t.font, t.color);
  return spans;
}

// 64 Ki tabs this far apart stay below 2^30 pixels; so does the longest text of the
// widest glyphs, which are far narrower.
constexpr int kMaxTabStepPixels = 16384;

// Whole pixels from HarfBuzz's 1/64, halves rounded up: glyphs fall on whole pixels, as
// hinted text sets them.
int toPixels(hb_position_t v) { return (v + 32) >> 6; }

bool isWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || u >= 0x80;
}

// One glyph, or a tab, of a paragraph.
struct Glyph {
  hb_codepoint_t id;
  std::size_t cluster;  // its first byte
  std::size_t span;
  int advance, dx, dy;
  bool tab, space;
  int pen = 0;    // from its line's start
  int width = 0;  // its advance as set: a tab's reaches the stop, a space ending a wrapped line has none
  const SizedFont* font = nullptr;  // the face it is drawn in; none for a tab
  bool fromTheRight = false;        // of a stretch read from the right
  // Advance, pen and width at scale 1. Whole-pixel advances grow by more than the scale,
  // so a text can reach a stop at scale 2 that it falls short of at scale 1; its tabs take
  // their columns from these, and the page keeps its columns at every scale.
  int advance1 = 0, pen1 = 0, width1 = 0;
};

bool covers(const SizedFont& font, hb_codepoint_t c) {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(font.shaper, c, &glyph) != 0;
}

// Spaces, digits, punctuation and marks go with the characters around them.
bool isNeutral(hb_codepoint_t c) {
  const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

}  // namespace

// Shapes the text paragraph by paragraph, breaks the lines and places them.
class LineSetter {
 public:
  LineSetter(TextLayout& out, const TextSpec& spec, Fonts& fonts, hb_buffer_t* buffer)
      : out_(out),
        spec_(spec),
        fonts_(fonts),
        buffer_(buffer),
        spans_(spansOf(spec, fonts)),
        base_(fonts.at(*spec.font, spec.scale)) {
    if (spec.tabSpacing > 0) {
      // Stops further apart than the widest image fall outside it all the same; so bounded,
      // a line of the longest text still has its pen inside an int.
      tabStep_ = std::min(spec.tabSpacing * spec.scale / double(TwipsPerPixel), double(kMaxTabStepPixels));
      tabStep1_ = tabStep_ / spec.scale;
    } else {
      hb_codepoint_t space = 0;
      hb_font_get_nominal_glyph(base_.shaper, ' ', &space);
      const hb_position_t advance = hb_font_get_glyph_h_advance(base_.shaper, space);
      tabStep_ = std::max(1, 8 * toPixels(advance));
      tabStep1_ = std::max(1, 8 * toPixels(atScaleOne(advance)));
    }
  }

  void run() {
    const std::string_view text = spec_.text;
    std::size_t start = 0;
    while (true) {
      std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
      paragraph(start, end);
      if (end == text.size()) break;
      start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    place();
  }

 private:
  struct PendingLine {
    std::size_t from, to;    // glyphs
    std::size_t start, end;  // bytes
    int width, top, ascent, height;
  };

  void paragraph(std::size_t start, std::size_t end) {
    const std::size_t first = glyphs_.size();
    shape(start, end);
    const std::size_t last = glyphs_.size();
    std::size_t lineFrom = first;
    Pen x;
    for (std::size_t i = first; i < last;) {
      std::size_t j = i + 1;
      while (j < last && !canBreakBefore(j)) ++j;
      int contentEnd = setWord(i, j, x);
      if (spec_.widthPx > 0 && i > lineFrom && contentEnd > spec_.widthPx) {
        endLine(lineFrom, i, glyphs_[lineFrom].cluster, glyphs_[i].cluster, true);
        lineFrom = i;
        x = {};
        contentEnd = setWord(i, j, x);
      }
      // Asked for: a word wider than a whole line breaks where the line ends, so that none
      // of it is cut off at the object's edge; never inside a cluster.
      while (spec_.breakLongWords && spec_.widthPx > 0 && i == lineFrom && contentEnd > spec_.widthPx) {
        std::size_t k = i + 1;
        while (k < j && !glyphs_[k].space && glyphs_[k].pen + glyphs_[k].advance <= spec_.widthPx) ++k;
        while (k > i + 1 && k < j && glyphs_[k].cluster == glyphs_[k - 1].cluster) --k;
        if (k >= j || glyphs_[k].space || glyphs_[k].cluster <= glyphs_[i].cluster) break;
        endLine(lineFrom, k, glyphs_[lineFrom].cluster, glyphs_[k].cluster, true);
        lineFrom = i = k;
        contentEnd = setWord(i, j, {});
      }
      const Glyph& last = glyphs_[j - 1];
      x = {last.pen + last.width, last.pen1 + last.width1};
      i = j;
    }
    endLine(lineFrom, last, lineFrom < last ? glyphs_[lineFrom].cluster : start, end, false);
  }

  // Shapes [start, end) span by span, with the whole paragraph as context; tabs are
  // glyphs of their own, whose width depends on where they fall.
  void shape(std::size_t start, std::size_t end) {
    const std::string_view text = spec_.text;
    // Paragraphs come in order, so the spans before this one are done with.
    while (firstSpan_ < spans_.size() && spans_[firstSpan_].end <= start) ++firstSpan_;
    for (std::size_t s = firstSpan_; s < spans_.size() && spans_[s].start < end; ++s) {
      const Span& span = spans_[s];
      std::size_t at = std::max(span.start, start);
      const std::size_t stop = std::min(span.end, end);
      while (at < stop) {
        if (text[at] == '\t') {
          glyphs_.push_back({0, at, s, 0, 0, 0, true, true});
          ++at;
          continue;
        }
        const std::size_t pieceEnd = at + std::min(text.substr(at, stop - at).find('\t'), stop - at);
        shapePiece(s, at, pieceEnd, start, end);
        at = pieceEnd;
      }
    }
  }

  // Shapes bytes [from, to) of the paragraph [start, end) in `font`, the paragraph as
  // context; left to right unless `direction` is left to HarfBuzz (HB_DIRECTION_INVALID).
  void runShaper(const SizedFont& font, std::size_t from, std::size_t to, std::size_t start, std::size_t end,
                 hb_direction_t direction) {
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf8(buffer_, spec_.text.data() + start, static_cast<int>(end - start),
                       static_cast<int>(from - start), static_cast<int>(to - from));
    if (direction != HB_DIRECTION_INVALID) hb_buffer_set_direction(buffer_, direction);
    hb_buffer_guess_segment_properties(buffer_);
    hb_shape(font.shaper, buffer_, nullptr, 0);
  }

  // The glyphs the shaper holds, in `font` of span `s`.
  void takeGlyphs(const SizedFont& font, std::size_t s, std::size_t start) {
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, nullptr);
    for (unsigned g = 0; g < count; ++g) {
      const std::size_t cluster = start + info[g].cluster;
      glyphs_.push_back({info[g].codepoint, cluster, s, toPixels(pos[g].x_advance), toPixels(pos[g].x_offset),
                         toPixels(pos[g].y_offset), false, spec_.text[cluster] == ' ', 0, 0, &font, false,
                         toPixels(atScaleOne(pos[g].x_advance))});
    }
  }

  bool shaperLacksAGlyph() const {
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    for (unsigned g = 0; g < count; ++g)
      if (info[g].codepoint == 0) return true;
    return false;
  }

  // A stretch of a piece drawn in one face.
  struct Item {
    std::size_t from, to;
    const SizedFont* font;
  };

  // The piece [at, pieceEnd) of span `s`, in the span's face; the characters that face
  // lacks in faces that have them, each stretch shaped in its own script and direction.
  void shapePiece(std::size_t s, std::size_t at, std::size_t pieceEnd, std::size_t start, std::size_t end) {
    const SizedFont& own = *spans_[s].font;
    runShaper(own, at, pieceEnd, start, end, HB_DIRECTION_LTR);
    if (!shaperLacksAGlyph()) return takeGlyphs(own, s, start);

    std::vector<Item> items;
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf8(buffer_, spec_.text.data() + start, static_cast<int>(end - start), static_cast<int>(at - start),
                       static_cast<int>(pieceEnd - at));
    unsigned count = 0;
    const hb_glyph_info_t* chars = hb_buffer_get_glyph_infos(buffer_, &count);
    auto faceFor = [&](hb_codepoint_t c) {
      const SizedFont* face = covers(own, c) ? &own : fonts_.fallback(own, c);
      return face ? face : &own;  // no installed face has it
    };
    // A piece with no letter of the span's face reads wholly in the other script, so the
    // marks after its last word stay with it (Hebrew "א'" ends on its apostrophe).
    const bool ownLetters = std::any_of(chars, chars + count, [&](const hb_glyph_info_t& ch) {
      return !isNeutral(ch.codepoint) && faceFor(ch.codepoint) == &own;
    });
    for (unsigned i = 0; i < count; ++i) {
      const hb_codepoint_t c = chars[i].codepoint;
      const std::size_t byte = start + chars[i].cluster;
      const SizedFont* current = items.empty() ? nullptr : items.back().font;
      const SizedFont* face = nullptr;
      // A space or a digit goes with the characters around it: between two words of
      // another face it stays with them (shaped and ordered with them), after them it
      // goes back to the span's face unless the piece has no letter of that face.
      if (current && isNeutral(c) && covers(*current, c)) {
        unsigned next = i + 1;
        while (next < count && isNeutral(chars[next].codepoint)) ++next;
        const bool staysWithCurrent = next < count ? faceFor(chars[next].codepoint) == current : !ownLetters;
        if (current == &own || staysWithCurrent) face = current;
      }
      if (!face) face = faceFor(c);
      if (face != current) {
        if (!items.empty()) items.back().to = byte;
        items.push_back({byte, pieceEnd, face});
      }
    }
    for (const Item& item : items) {
      const std::size_t first = glyphs_.size();
      runShaper(*item.font, item.from, item.to, start, end,
                item.font == &own ? HB_DIRECTION_LTR : HB_DIRECTION_INVALID);
      const bool rtl = hb_buffer_get_direction(buffer_) == HB_DIRECTION_RTL;
      takeGlyphs(*item.font, s, start);
      if (!rtl) continue;
      // Kept in reading order until the lines are broken, so that a wrapped text from the
      // right starts on its first line; each line turns its stretch round (endLine).
      std::reverse(glyphs_.begin() + static_cast<long>(first), glyphs_.end());
      for (std::size_t g = first; g < glyphs_.size(); ++g) glyphs_[g].fromTheRight = true;
    }
  }

  // Lines break after spaces and tabs, and after a hyphen inside a word ("drop-down"),
  // never inside a word: a word wider than the line stands out of it whole, unless the
  // text breaks long words.
  bool canBreakBefore(std::size_t i) const {
    const Glyph& g = glyphs_[i];
    const Glyph& before = glyphs_[i - 1];
    if (g.space) return false;
    if (before.space) return true;
    const std::string_view text = spec_.text;
    return text[before.cluster] == '-' && before.cluster > 0 && isWordByte(text[before.cluster - 1]) &&
           std::isalpha(static_cast<unsigned char>(text[g.cluster]));
  }

  // A shaped position in 1/64 pixel as it is at scale 1; the shaper's positions are not
  // hinted, so they scale with the font.
  hb_position_t atScaleOne(hb_position_t v) const { return (v + spec_.scale / 2) / spec_.scale; }

  // Where a line's pen is, at the text's scale and at scale 1.
  struct Pen {
    int x = 0, x1 = 0;
  };

  // The number of the first stop right of x, `step` apart, the stops rounded to whole pixels.
  static double stopAfter(int x, double step) {
    for (double k = std::floor(x / step) + 1;; ++k)
      if (std::lround(k * step) > x) return k;
  }
  static int stopAt(double k, double step) { return static_cast<int>(std::lround(k * step)); }

  // Sets a tab at `at`: it goes to the stop it goes to at scale 1, which the text before
  // it may touch; only a text that has run past that stop goes on to the next one.
  void setTab(Glyph& g, Pen at) const {
    const double k = stopAfter(at.x1, tabStep1_);
    int stop = stopAt(k, tabStep_);
    if (stop < at.x) stop = stopAt(stopAfter(at.x, tabStep_), tabStep_);
    g.width = stop - at.x;
    g.width1 = stopAt(k, tabStep1_) - at.x1;
  }

  // Sets glyphs [i, j) from x; returns where the last one that is not a space ends.
  int setWord(std::size_t i, std::size_t j, Pen x) {
    int contentEnd = x.x;
    for (std::size_t k = i; k < j; ++k) {
      Glyph& g = glyphs_[k];
      g.pen = x.x;
      g.pen1 = x.x1;
      if (g.tab) {
        setTab(g, x);
      } else {
        g.width = g.advance;
        g.width1 = g.advance1;
      }
      x.x += g.width;
      x.x1 += g.width1;
      if (!g.space) contentEnd = x.x;
    }
    return contentEnd;
  }

  // Stretches read from the right, next to each other too (in other spans, the spaces
  // between them), are set from the right; the line's pens follow.
  void setFromTheRight(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to;) {
      std::size_t stop = k;
      while (stop < to && glyphs_[stop].fromTheRight) {
        std::size_t next = stop + 1;
        while (next < to && glyphs_[next].space && !glyphs_[next].tab && !glyphs_[next].fromTheRight) ++next;
        stop = next < to && glyphs_[next].fromTheRight ? next : stop + 1;
      }
      std::reverse(glyphs_.begin() + static_cast<long>(k), glyphs_.begin() + static_cast<long>(stop));
      k = stop == k ? k + 1 : stop;
    }
    Pen x;
    for (std::size_t k = from; k < to; ++k) {
      Glyph& g = glyphs_[k];
      g.pen = x.x;
      g.pen1 = x.x1;
      if (g.tab) setTab(g, x);
      x.x += g.width;
      x.x1 += g.width1;
    }
  }

  void endLine(std::size_t from, std::size_t to, std::size_t startByte, std::size_t endByte, bool wrapped) {
    // The spaces at a wrap take no room: the line is as wide as its words.
    if (wrapped)
      for (std::size_t k = to; k > from && glyphs_[k - 1].space; --k) glyphs_[k - 1].width = glyphs_[k - 1].width1 = 0;
    if (std::any_of(glyphs_.begin() + static_cast<long>(from), glyphs_.begin() + static_cast<long>(to),
                    [](const Glyph& g) { return g.fromTheRight; }))
      setFromTheRight(from, to);
    int width = 0;
    for (std::size_t k = from; k < to; ++k) width = std::max(width, glyphs_[k].pen + glyphs_[k].width);
    int ascent = 0, descent = 0;
    auto take = [&](const SizedFont& f) {
      int a = f.ascent, d = f.descent;
      if (f.lineHeight > 0) {
        // The leading, or the overlap, is shared above and below, as in the face's own
        // spacing.
        const int leading = f.lineHeight - (a + d);
        a += leading / 2;
        d += leading - leading / 2;
      }
      ascent = std::max(ascent, a);
      descent = std::max(descent, d);
    };
    if (from == to) take(spanAt(startByte));
    for (std::size_t k = from; k < to; ++k) take(*spans_[glyphs_[k].span].font);
    lines_.push_back({from, to, startByte, endByte, width, nextTop_, ascent, ascent + descent});
    nextTop_ += ascent + descent;
  }

  // The font at a byte of the paragraph being set; shape() has moved to its span.
  const SizedFont& spanAt(std::size_t byte) const {
    if (firstSpan_ < spans_.size() && spans_[firstSpan_].start <= byte && byte < spans_[firstSpan_].end)
      return *spans_[firstSpan_].font;
    // The empty line after a text's last line break: the text's own font.
    return base_;
  }

  void place() {
    int widest = 0;
    for (const PendingLine& l : lines_) widest = std::max(widest, l.width);
    const int room = spec_.widthPx > 0 ? spec_.widthPx : widest;
    int left = room, right = 0;
    for (std::size_t n = 0; n < lines_.size(); ++n) {
      const PendingLine& l = lines_[n];
      // A centred line wider than the room starts at its left edge; halves round right.
      const int offset = spec_.align == rt::Align::Center  ? std::max(0, (room - l.width + 1) / 2)
                         : spec_.align == rt::Align::Right ? std::max(0, room - l.width)
                                                           : 0;
      left = std::min(left, offset);
      right = std::max(right, offset + l.width);
      out_.lines_.push_back({l.start, l.end, l.top, l.height});
      const int baseline = l.top + l.ascent;
      GlyphRun* run = nullptr;
      std::size_t runSpan = spans_.size();
      const SizedFont* runFont = nullptr;
      for (std::size_t k = l.from; k < l.to; ++k) {
        const Glyph& g = glyphs_[k];
        out_.stops_.push_back({g.cluster, offset + g.pen, n});
        const SizedFont* font = g.font ? g.font : spans_[g.span].font;
        if (g.span != runSpan || font != runFont || !run) {
          const Span& s = spans_[g.span];
          out_.runs_.push_back({font->glyphs, s.color, {}, {}});
          run = &out_.runs_.back();
          runSpan = g.span;
          runFont = font;
          if (s.underline)
            run->underline = {offset + g.pen, baseline + s.font->underlineOffset, 0, s.font->underlineThickness};
        }
        if (!g.tab)
          run->glyphs.push_back(
              {g.id, static_cast<double>(offset + g.pen + g.dx), static_cast<double>(baseline - g.dy)});
        if (run->underline.h > 0) run->underline.w = offset + g.pen + g.width - run->underline.x;
      }
      const int end = l.from < l.to ? glyphs_[l.to - 1].pen + glyphs_[l.to - 1].advance : 0;
      out_.stops_.push_back({l.end, offset + std::max(end, l.width), n});
    }
    std::erase_if(out_.runs_, [](const GlyphRun& r) { return r.glyphs.empty() && r.underline.empty(); });
    out_.logical_ = {std::min(left, right), 0, std::max(0, right - left), nextTop_};
  }

  TextLayout& out_;
  const TextSpec& spec_;
  Fonts& fonts_;
  hb_buffer_t* buffer_;
  std::vector<Span> spans_;
  std::size_t firstSpan_ = 0;
  const SizedFont& base_;
  double tabStep_ = 1;
  double tabStep1_ = 1;  // at scale 1
  std::vector<Glyph> glyphs_;
  std::vector<PendingLine> lines_;
  int nextTop_ = 0;
};

TextLayout::TextLayout(const TextSpec& spec, Fonts& fonts, hb_buffer_t* buffer) {
  LineSetter(*this, spec, fonts, buffer).run();
}

TextLayout::~TextLayout() {
  if (pixels) pixman_image_unref(pixels);
  if (image) cairo_surface_destroy(image);
}

const PixelRect& TextLayout::ink() const {
  if (ink_) return *ink_;
  PixelRect ink;
  for (const GlyphRun& run : runs_) {
    ink = ink.united(run.underline);
    if (run.glyphs.empty()) continue;
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(run.font, run.glyphs.data(), static_cast<int>(run.glyphs.size()), &e);
    if (e.width <= 0 || e.height <= 0) continue;
    const double x = run.glyphs.front().x + e.x_bearing, y = run.glyphs.front().y + e.y_bearing;
    const int l = static_cast<int>(std::floor(x)), t = static_cast<int>(std::floor(y));
    const int r = static_cast<int>(std::ceil(x + e.width)), b = static_cast<int>(std::ceil(y + e.height));
    ink = ink.united({l, t, r - l, b - t});
  }
  ink_ = ink;
  return *ink_;
}

PixelRect TextLayout::caret(std::size_t index) const {
  // The last line that starts at or before the byte: at a wrap, the caret goes to the
  // start of the next line rather than the end of the one before.
  std::size_t line = 0;
  for (std::size_t n = 0; n < lines_.size(); ++n)
    if (lines_[n].start <= index) line = n;
  const CaretStop* at = nullptr;
  for (const CaretStop& s : stops_)
    if (s.line == line && (!at || s.index <= index)) at = &s;
  if (!at) return {0, 0, 0, logical_.h};
  return {at->x, lines_[line].top, 0, lines_[line].height};
}

void TextLayout::draw(cairo_t* cr, int x, int y) const {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  for (const GlyphRun& run : runs_) {
    cairo_set_source_rgb(cr, run.color.r / 255.0, run.color.g / 255.0, run.color.b / 255.0);
    if (!run.glyphs.empty()) {
      cairo_set_scaled_font(cr, run.font);
      cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
    if (!run.underline.empty()) {
      cairo_rectangle(cr, run.underline.x, run.underline.y, run.underline.w, run.underline.h);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

}  // namespace render
