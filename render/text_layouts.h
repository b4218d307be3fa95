#pragma once
// The layouts of everything the renderer writes: the content of text objects and fields,
// and one-line or wrapped labels (titles, menu items, the status line). Layouts are kept
// by what shapes them, not by the object that shows them: a repaint that changes nothing
// finds its layout without allocating, and a day cell that shows "15" again, in another
// month, reuses the layout it had then.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <hb.h>

#include "render/fonts.h"
#include "render/text_layout.h"
#include "runtime/object.h"
#include "runtime/style.h"

namespace render {

class TextLayouts {
 public:
  TextLayouts();
  ~TextLayouts();
  TextLayouts(const TextLayouts&) = delete;
  TextLayouts& operator=(const TextLayouts&) = delete;

  // The content of a text (wrapped in its object's width less its frame's room on both
  // sides) or of a field (one line), at `scale`.
  const TextLayout& content(const rt::Object& o, int scale);
  // A text's content on one line, every font of it `pointsLess` points smaller (never
  // below one point): the tries of a text that must fit its object.
  const TextLayout& shrunk(const rt::Object& o, int scale, int pointsLess);
  // `text` in `font`, wrapped at `widthPx` when it is positive, else on one line.
  const TextLayout& label(std::string_view text, const rt::Font& font, rt::Color color, int scale, int widthPx = 0);

  // Starts a paint: layouts that no paint asked for in a while are dropped, so texts that
  // are gone do not keep theirs.
  void beginPaint();

 private:
  // A TextSpec's fields, owned, as the cache keeps them.
  struct Key {
    std::string text;
    std::vector<rt::TextRun> runs;
    rt::Font font;
    rt::Color color;
    rt::Align align;
    int tabSpacing;
    int widthPx;
    int scale;
    bool breakLongWords;
    TextSpec spec() const { return {text, runs, &font, color, align, tabSpacing, widthPx, scale, breakLongWords}; }
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const TextSpec& v) const;
    std::size_t operator()(const Key& k) const { return (*this)(k.spec()); }
  };
  struct Equal {
    using is_transparent = void;
    static bool same(const TextSpec& a, const TextSpec& b);
    bool operator()(const Key& a, const Key& b) const { return same(a.spec(), b.spec()); }
    bool operator()(const TextSpec& a, const Key& b) const { return same(a, b.spec()); }
    bool operator()(const Key& a, const TextSpec& b) const { return same(a.spec(), b); }
  };
  struct Entry {
    std::unique_ptr<TextLayout> text;
    std::uint64_t lastUsed = 0;
  };

  const TextLayout& find(const TextSpec& spec);

  Fonts fonts_;
  hb_buffer_t* buffer_;
  std::uint64_t paint_ = 0;
  std::unordered_map<Key, Entry, Hash, Equal> layouts_;
};

}  // namespace render
