// Setting text in lines: where lines break, where tabs stop, where the caret stands, and
// how tall lines are. Faults here move every text on every form.

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/fonts.h"
#include "render/text_layout.h"

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayoutTest() : buffer_(hb_buffer_create()) {}
  ~TextLayoutTest() override { hb_buffer_destroy(buffer_); }

  struct Setting {
    int widthPx = 0;
    rt::Align align = rt::Align::Left;
    int tabSpacing = 450;
    int scale = 1;
    std::vector<rt::TextRun> runs = {};
    bool breakLongWords = false;
  };
  render::TextLayout set(const std::string& text, const Setting& s) {
    return render::TextLayout(
        {text, s.runs, &font_, rt::Black, s.align, s.tabSpacing, s.widthPx, s.scale, s.breakLongWords}, fonts_,
        buffer_);
  }
  render::TextLayout set(const std::string& text) { return set(text, Setting{}); }
  // How wide `text` is on one line.
  int widthOf(const std::string& text) { return set(text).logical().w; }
  int lineOf(const render::TextLayout& t, std::size_t index) {
    const int line = set("x").logical().h;
    return t.caret(index).y / line;
  }

  render::Fonts fonts_;
  rt::Font font_{"Arial", 9, false, false};
  hb_buffer_t* buffer_;
};

TEST_F(TextLayoutTest, LinesBreakBetweenWordsOnly) {
  struct Case {
    std::string text;
    std::string fits;        // the first line's words, which set the width
    std::size_t secondLine;  // the first byte that must go to the second line
  };
  for (const Case& c : std::vector<Case>{
           {"alpha beta gamma", "alpha beta", 11},
           {"alpha   beta", "alpha", 8},    // the spaces stay at the end of the first line
           {"drop-down list", "drop-", 5},  // after a hyphen inside a word
           {"Start of Decade", "Start of", 9},
       }) {
    SCOPED_TRACE(c.text);
    const render::TextLayout t = set(c.text, {.widthPx = widthOf(c.fits)});
    EXPECT_EQ(lineOf(t, 0), 0);
    EXPECT_EQ(lineOf(t, c.secondLine - 1), 0);
    EXPECT_EQ(lineOf(t, c.secondLine), 1);
  }
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineStaysWhole) {
  for (const std::string text : {"Unbreakable", "pre-1996", "-5"}) {
    SCOPED_TRACE(text);
    const render::TextLayout t = set(text, {.widthPx = 3});
    EXPECT_EQ(t.logical().h, set("x").logical().h);
    EXPECT_EQ(t.logical().w, widthOf(text));
  }
}

// Where the text asks for it, a word wider than the line breaks where the line ends: each
// line as wide as fits, none wider, nothing lost; the words around it break as before.
TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksWhereAsked) {
  const std::string word = "/usr/share/solvane/forms/Calpick.form";
  const int width = widthOf("/usr/share/");
  for (const std::string& text : {word, "see " + word + " now"}) {
    SCOPED_TRACE(text);
    const render::TextLayout t = set(text, {.widthPx = width, .breakLongWords = true});
    EXPECT_GE(t.lineCount(), 4u);
    EXPECT_LE(t.logical().w, width);
    EXPECT_EQ(lineOf(t, text.size() - 1), static_cast<int>(t.lineCount()) - 1) << "the last byte is on the last line";
  }
  EXPECT_EQ(lineOf(set("see " + word, {.widthPx = width, .breakLongWords = true}), 4), 1)
      << "the long word starts a line of its own first";
}

TEST_F(TextLayoutTest, EveryKindOfLineBreakStartsOneLine) {
  const int line = set("x").logical().h;
  for (const std::string text : {"a\nb", "a\r\nb", "a\rb"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(set(text).logical().h, 2 * line);
  }
  EXPECT_EQ(set("a\n").logical().h, 2 * line) << "a break at the end opens an empty line";
  EXPECT_EQ(set("").logical().h, line) << "an empty text is one empty line";
  EXPECT_EQ(set("").logical().w, 0);
}

TEST_F(TextLayoutTest, TabsStopRightOfWhereTheyFall) {
  struct Case {
    std::string text;
    int spacing, scale;
    std::size_t index;  // the byte after the tab
    int x;
  };
  for (const Case& c : std::vector<Case>{
           {"\tx", 450, 1, 1, 30},
           {"\t\tx", 450, 1, 2, 60},
           {"ab\tx", 450, 1, 3, 30},
           {"\tx", 450, 2, 1, 60},
           {"\tx", 100, 1, 1, 7},  // 6.7 pixels, rounded
           {"\t\tx", 100, 1, 2, 13},
       }) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " every " + std::to_string(c.spacing));
    EXPECT_EQ(set(c.text, {.tabSpacing = c.spacing, .scale = c.scale}).caret(c.index).x, c.x);
  }
  // A tab that starts exactly on a stop goes on to the next one.
  std::string upToStop;
  while (widthOf(upToStop + "i") <= 30) upToStop += "i";
  const int before = widthOf(upToStop);
  const render::TextLayout t = set(upToStop + "\tx");
  EXPECT_EQ(t.caret(upToStop.size() + 1).x, before < 30 ? 30 : 60);
  // Without a spacing, eight spaces of the text's font.
  EXPECT_EQ(set("\tx", {.tabSpacing = 0}).caret(1).x, widthOf("        "));
}

// Whole-pixel advances grow by more than the scale: "Ctrl Up" in this font is 27 pixels at
// scale 1 and 60 at scale 2, on the stop. A text keeps its columns at scale 2, unless it has
// run past the stop it reaches at scale 1; then its tab goes on, and nothing overlaps.
TEST_F(TextLayoutTest, TabsKeepTheirColumnsAtScale2) {
  font_ = {"Small Fonts", 8, true, false};
  const auto widthAt = [&](const std::string& text, int scale) { return set(text, {.scale = scale}).logical().w; };
  for (const std::string key : {"Ctrl Up", "Ctrl Down", "Ctrl Right", "Shift PgDn", "Home", "F1", "Ctrl Home", "Return",
                                "Shift Home", "Ctrl PgUp", "Up"}) {
    SCOPED_TRACE(key);
    const std::string line = key + "\t\t:\tx";
    const std::size_t colon = key.size() + 2;
    const int column1 = set(line).caret(colon).x;
    const int column2 = set(line, {.scale = 2}).caret(colon).x;
    const int firstStop1 = set(key + "\t").caret(key.size() + 1).x;
    if (widthAt(key, 2) <= 2 * firstStop1) {
      EXPECT_EQ(column2, 2 * column1);
      EXPECT_EQ(set(line, {.scale = 2}).caret(colon + 2).x, 2 * set(line).caret(colon + 2).x);
    } else {
      EXPECT_GT(column2, widthAt(key, 2));
    }
  }
  EXPECT_EQ(widthAt("Ctrl Up", 2), 60) << "the case that shows it: on the stop at scale 2 only";
  EXPECT_LT(widthAt("Ctrl Up", 1), 30);
}

TEST_F(TextLayoutTest, CaretStandsBeforeEachCharacter) {
  const std::string text = "Date: 2/15/1996";
  const render::TextLayout t = set(text);
  int x = -1;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    EXPECT_GT(t.caret(i).x, x) << "at byte " << i;
    x = t.caret(i).x;
  }
  EXPECT_EQ(t.caret(0).x, 0);
  EXPECT_EQ(t.caret(text.size()).x, t.logical().w);
  EXPECT_EQ(t.caret(text.size()).h, t.logical().h);
  // Inside a character of two bytes, before that character.
  const render::TextLayout accented = set("d\xC3\xA9j\xC3\xA0");
  EXPECT_EQ(accented.caret(2).x, accented.caret(1).x);
  EXPECT_LT(accented.caret(1).x, accented.caret(3).x);
  // A trailing space counts at the end of a field.
  EXPECT_GT(set("ab ").caret(3).x, set("ab").caret(2).x);
}

TEST_F(TextLayoutTest, CentredLinesAreCentredOnTheirWords) {
  const int word = widthOf("aaa");
  for (int room : {word + 10, word + 11}) {
    SCOPED_TRACE(room);
    // The space at the wrap takes no room, so the first line centres on "aaa" alone.
    const render::TextLayout t = set("aaa bbbbbb", {.widthPx = room, .align = rt::Align::Center});
    EXPECT_EQ(lineOf(t, 4), 1);
    EXPECT_EQ(t.caret(0).x, (room - word + 1) / 2);
  }
  // A line wider than the room starts at the left edge.
  EXPECT_EQ(set("Unbreakable", {.widthPx = 5, .align = rt::Align::Center}).caret(0).x, 0);
}

TEST_F(TextLayoutTest, ALineIsAsTallAsItsTallestFont) {
  const int small = set("x").logical().h;
  const std::vector<rt::TextRun> big{{2, 3, {"Arial", 18, true, false}, rt::Black}};
  const render::TextLayout mixed = set("a big word", {.runs = big});
  EXPECT_GT(mixed.logical().h, small);
  EXPECT_EQ(mixed.logical().h, set("big", {.runs = {{0, 3, big[0].font, rt::Black}}}).logical().h);
  // Runs out of the text's range are cut to it, and a run that overflows its length
  // ends with the text.
  const std::vector<rt::TextRun> wild{{7, std::string::npos, big[0].font, rt::Black}, {99, 4, font_, rt::Black}};
  EXPECT_EQ(set("a big word", {.runs = wild}).logical().h, mixed.logical().h);
}

}  // namespace

// [SECTION] Characters the four faces lack

namespace {

// The files the process has mapped: FreeType and HarfBuzz map the faces they open, and
// fontconfig its caches.
bool mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(part) != std::string::npos) return true;
  return false;
}

std::vector<unsigned long> glyphIds(const render::TextLayout& t) {
  std::vector<unsigned long> ids;
  for (const render::GlyphRun& run : t.runs())
    for (const cairo_glyph_t& g : run.glyphs) ids.push_back(g.index);
  return ids;
}

}  // namespace

// Each test runs in a process of its own (gtest_discover_tests), so nothing else has
// started fontconfig before.
TEST_F(TextLayoutTest, TextTheFourFacesHaveStartsNoFontconfig) {
  set("Su Mo Oct 1994 Вс Пн Ελλάδα äöü");
  EXPECT_EQ(fonts_.fallbackFaces(), 0u);
  EXPECT_FALSE(mapped(".cache-")) << "fontconfig read its caches";
  EXPECT_FALSE(mapped("ipag.ttf"));
}

TEST_F(TextLayoutTest, CharactersTheFacesLackComeFromAFallbackFace) {
  const render::TextLayout t = set("10月");
  ASSERT_EQ(t.runs().size(), 2u) << "the digits in the form's face, the month sign in another";
  EXPECT_NE(t.runs()[0].font, t.runs()[1].font);
  for (unsigned long id : glyphIds(t)) EXPECT_NE(id, 0u) << "an empty box";
  EXPECT_EQ(fonts_.fallbackFaces(), 1u);
  EXPECT_TRUE(mapped("ipag.ttf"));
  // A second text in the same script finds the face it has, without fontconfig.
  set("火曜日");
  EXPECT_EQ(fonts_.fallbackFaces(), 1u);
  // A character no installed face has keeps the form face's empty box, and opens nothing.
  const render::TextLayout none = set("a\U0010FFFD");
  EXPECT_EQ(glyphIds(none).back(), 0u);
  EXPECT_EQ(fonts_.fallbackFaces(), 1u);
}

// Arabic reads from the right: the first letter is the rightmost glyph, and the letters
// join (a letter inside the word takes another glyph than the letter alone).
TEST_F(TextLayoutTest, RightToLeftScriptsAreShapedFromTheRight) {
  const std::string word = "\u0633\u0628\u062a";  // "سبت"
  const render::TextLayout t = set(word);
  const render::TextLayout first = set("\u0633");
  const render::TextLayout middle = set("\u0628");
  ASSERT_EQ(t.runs().size(), 1u);
  const std::vector<cairo_glyph_t>& glyphs = t.runs()[0].glyphs;
  ASSERT_EQ(glyphs.size(), 3u);
  for (unsigned long id : glyphIds(t)) EXPECT_NE(id, 0u) << "an empty box";
  const auto rightmost = std::max_element(glyphs.begin(), glyphs.end(),
                                          [](const cairo_glyph_t& a, const cairo_glyph_t& b) { return a.x < b.x; });
  EXPECT_NE(rightmost->index, glyphIds(first)[0]) << "seen joined, the first letter takes its initial form";
  EXPECT_EQ(glyphs.front().x,
            std::min_element(glyphs.begin(), glyphs.end(), [](const cairo_glyph_t& a, const cairo_glyph_t& b) {
              return a.x < b.x;
            })->x);
  EXPECT_NE(glyphs[1].index, glyphIds(middle)[0]) << "the middle letter is not joined";
  // Between Latin words, the Arabic one stays whole, with a space of the form's face on
  // either side of it.
  const render::TextLayout mixed = set("Sa " + word + " Su");
  EXPECT_EQ(mixed.logical().w, widthOf("Sa ") + t.logical().w + widthOf(" Su"));
  ASSERT_EQ(mixed.runs().size(), 3u);
  const std::vector<cairo_glyph_t>& arabic = mixed.runs()[1].glyphs;
  const double left =
      std::min_element(arabic.begin(), arabic.end(), [](const cairo_glyph_t& a, const cairo_glyph_t& b) {
        return a.x < b.x;
      })->x;
  EXPECT_EQ(left, widthOf("Sa "));
}

// A Hebrew abbreviation ends on its apostrophe, which reads after the letter: left of it.
// With a Latin word in the text the apostrophe goes back to the form's face, after all.
TEST_F(TextLayoutTest, MarksAfterAWordFromTheRightStayWithItWhenNothingElseIsThere) {
  const std::string alef = "\u05d0";
  const unsigned long letter = glyphIds(set(alef))[0];
  auto rightmostId = [](const render::TextLayout& t) {
    double x = -1e9;
    unsigned long id = 0;
    for (const auto& run : t.runs())
      for (const cairo_glyph_t& g : run.glyphs)
        if (g.x > x) x = g.x, id = g.index;
    return id;
  };
  const render::TextLayout alone = set(alef + "'");
  ASSERT_EQ(alone.runs().size(), 1u);
  EXPECT_EQ(rightmostId(alone), letter);
  const render::TextLayout withLatin = set("Su " + alef + "'");
  EXPECT_EQ(withLatin.runs().size(), 3u);
  EXPECT_NE(rightmostId(withLatin), letter);
}

// A wrapped text read from the right starts at the top right: its first words on the
// first line, the first of them rightmost, as in a Hebrew or Arabic prompt.
TEST_F(TextLayoutTest, AWrappedTextFromTheRightStartsOnItsFirstLine) {
  const std::string alef = "\u05d0\u05d0\u05d0", bet = "\u05d1\u05d1\u05d1", gimel = "\u05d2\u05d2\u05d2",
                    dalet = "\u05d3\u05d3\u05d3";
  const unsigned long a = glyphIds(set(alef))[0], b = glyphIds(set(bet))[0], g = glyphIds(set(gimel))[0],
                      d = glyphIds(set(dalet))[0];
  const render::TextLayout t = set(alef + " " + bet + " " + gimel + " " + dalet,
                                   {.widthPx = widthOf(alef + " " + bet) + 1, .align = rt::Align::Right});
  ASSERT_EQ(t.lineCount(), 2u);
  struct Place {
    double x = 0, y = 0;
  };
  std::map<unsigned long, Place> at;  // the rightmost glyph of each letter
  for (const auto& run : t.runs())
    for (const cairo_glyph_t& glyph : run.glyphs)
      if (!at.contains(glyph.index) || glyph.x > at[glyph.index].x) at[glyph.index] = {glyph.x, glyph.y};
  EXPECT_EQ(at[a].y, at[b].y);
  EXPECT_EQ(at[g].y, at[d].y);
  EXPECT_LT(at[a].y, at[g].y) << "the first words on the first line";
  EXPECT_GT(at[a].x, at[b].x) << "the first word rightmost";
  EXPECT_GT(at[g].x, at[d].x);
  EXPECT_EQ(lineOf(t, 0), 0);
  EXPECT_EQ(lineOf(t, (alef + " " + bet + " ").size()), 1) << "the caret follows the words";
}

// Words from the right in spans of their own (bold, a colour) read from the right as one
// sentence, the spaces between them too: the first word rightmost.
TEST_F(TextLayoutTest, ASentenceFromTheRightReadsFromTheRightAcrossItsSpans) {
  const std::string a = "\u05d0\u05d0", b = "\u05d1\u05d1", g = "\u05d2\u05d2";
  const rt::Font bold{"Arial", 9, true, false};
  const render::TextLayout t =
      set(a + " " + b + " " + g,
          {.runs = {{0, a.size(), bold, rt::Black}, {a.size() + b.size() + 2, g.size(), font_, rt::Black}}});
  const unsigned long ia = glyphIds(set(a, {.runs = {{0, a.size(), bold, rt::Black}}}))[0];
  const unsigned long ib = glyphIds(set(b))[0], ig = glyphIds(set(g))[0];
  std::map<unsigned long, double> x;  // where each letter is drawn
  for (const auto& run : t.runs())
    for (const cairo_glyph_t& glyph : run.glyphs) x[glyph.index] = glyph.x;
  ASSERT_TRUE(x.contains(ia) && x.contains(ib) && x.contains(ig));
  EXPECT_LT(x[ig], x[ib]);
  EXPECT_LT(x[ib], x[ia]) << "the bold first word rightmost";
}
