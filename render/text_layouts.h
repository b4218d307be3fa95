#pragma once
// Pango layouts for everything the renderer writes: the content of text objects and
// fields, and one-line or wrapped labels (titles, menu items, the status line). Layouts
// are kept by what shapes them, not by the object that shows them: a repaint that
// changes nothing finds its layout without allocating, and a day cell that shows "15"
// again, in another month, reuses the layout it had then.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <cairo.h>
#include <pango/pango.h>
#include <pixman.h>

#include "runtime/object.h"
#include "runtime/style.h"

namespace render {

// A layout with its extents in pixels, measured once, and, once shown, its pixels: a
// small text is drawn by copying them, which costs a fraction of drawing its glyphs.
struct TextLayout {
  PangoLayout* layout = nullptr;
  PangoRectangle ink{};
  PangoRectangle logical{};
  // The drawn text on a transparent ground, its top-left corner at `imageAt` from the
  // layout's, and the same pixels as pixman sees them; made by showLayout (draw.h).
  mutable cairo_surface_t* image = nullptr;
  mutable pixman_image_t* pixels = nullptr;
  mutable PangoRectangle imageAt{};
};

class TextLayouts {
 public:
  TextLayouts();
  ~TextLayouts();
  TextLayouts(const TextLayouts&) = delete;
  TextLayouts& operator=(const TextLayouts&) = delete;

  // The content of a text (wrapped in its object's width less its frame's room on both
  // sides) or of a field (one line), at `scale`.
  const TextLayout& content(const rt::Object& o, int scale);
  // `text` in `font`, wrapped at `widthPx` when it is positive, else on one line.
  const TextLayout& label(std::string_view text, const rt::Font& font, rt::Color color, int scale,
                          int widthPx = 0);

  // Starts a paint: layouts that no paint asked for in a while are dropped, so texts that
  // are gone do not keep theirs.
  void beginPaint();

 private:
  // Everything that shapes a layout, as the object or the caller holds it.
  struct View {
    std::string_view text;
    std::span<const rt::TextRun> runs;
    const rt::Font* font;
    rt::Color color;
    rt::Align align;
    int tabSpacing;
    int widthPx;  // 0: one line
    int scale;
  };
  // The same, owned, as the cache keeps it.
  struct Key {
    std::string text;
    std::vector<rt::TextRun> runs;
    rt::Font font;
    rt::Color color;
    rt::Align align;
    int tabSpacing;
    int widthPx;
    int scale;
    View view() const { return {text, runs, &font, color, align, tabSpacing, widthPx, scale}; }
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const View& v) const;
    std::size_t operator()(const Key& k) const { return (*this)(k.view()); }
  };
  struct Equal {
    using is_transparent = void;
    static bool same(const View& a, const View& b);
    bool operator()(const Key& a, const Key& b) const { return same(a.view(), b.view()); }
    bool operator()(const View& a, const Key& b) const { return same(a, b.view()); }
    bool operator()(const Key& a, const View& b) const { return same(a.view(), b); }
  };
  struct Entry {
    TextLayout text;
    std::uint64_t lastUsed = 0;
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();
  };

  const TextLayout& find(const View& view);
  PangoLayout* build(const View& view) const;

  PangoFontMap* fontMap_;
  PangoContext* context_;
  std::uint64_t paint_ = 0;
  std::unordered_map<Key, Entry, Hash, Equal> layouts_;
};

}  // namespace render
