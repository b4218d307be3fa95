#pragma once
// Pango layouts for everything the renderer writes: the content of text objects and
// fields, kept per object and rebuilt only when what they show changes, and one-line
// labels (titles, menu items, the status line) kept by their text and font.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <pango/pango.h>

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
  PangoLayout* content(const rt::Object& o, int scale);
  // `text` in `font`, wrapped at `widthPx` when it is positive, else on one line.
  PangoLayout* label(std::string_view text, const rt::Font& font, rt::Color color, int scale,
                     int widthPx = 0);

  // Starts a paint: layouts that no paint asked for in a while are dropped, so objects
  // that are gone do not keep theirs.
  void beginPaint();

 private:
  struct ContentKey {
    std::string text;
    std::vector<rt::TextRun> runs;
    rt::Font font;
    rt::Color color;
    rt::Align align = rt::Align::Left;
    int tabSpacing = 0;
    int widthPx = 0;  // 0: one line
    friend bool operator==(const ContentKey&, const ContentKey&) = default;
  };
  struct Entry {
    PangoLayout* layout = nullptr;
    std::uint64_t lastUsed = 0;
    Entry() = default;
    Entry(Entry&& o) noexcept : layout(o.layout), lastUsed(o.lastUsed) { o.layout = nullptr; }
    Entry& operator=(Entry&& o) noexcept;
    ~Entry();
  };
  struct ContentEntry {
    ContentKey key;
    Entry entry;
  };
  using LabelKey = std::tuple<std::string, std::string, int, bool, bool, std::uint32_t, int, int>;

  PangoLayout* build(const ContentKey& key, int scale) const;

  PangoFontMap* fontMap_;
  PangoContext* context_;
  std::uint64_t paint_ = 0;
  std::map<std::pair<const rt::Object*, int>, ContentEntry> contents_;
  std::map<LabelKey, Entry> labels_;
};

}  // namespace render
