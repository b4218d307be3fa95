// The prompt's markup as the dialog tools take it: each case the words left and the look
// of each part, or the markup kept as written where it is not theirs.

#include "apps/calpick_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each run as "words:points,b|-,u|-,R.G.B".
std::string looks(const apps::MarkedText& m) {
  std::string out;
  for (const rt::TextRun& r : m.runs) {
    if (!out.empty()) out += " ";
    out += m.text.substr(r.start, r.length) + ":" + std::to_string(r.font.points) + (r.font.bold ? ",b" : ",-") +
           (r.font.emphasis ? ",u" : ",-") + "," + std::to_string(r.color.r) + "." + std::to_string(r.color.g) + "." +
           std::to_string(r.color.b);
  }
  return out;
}

TEST(CalpickMarkup, ReadsTheToolsSubsetAndKeepsTheRest) {
  struct Row {
    const char* markup;
    const char* text;
    const char* looks;
  };
  const std::vector<Row> rows{
      {"Plain", "Plain", "Plain:9,-,-,0.0.0"},
      {"<b>Day</b> of", "Day of", "Day:9,b,-,0.0.0  of:9,-,-,0.0.0"},
      {"<u>a</u><i>b</i>", "ab", "a:9,-,u,0.0.0 b:9,-,-,0.0.0"},
      {"<big>A</big><small>a</small>", "Aa", "A:11,-,-,0.0.0 a:8,-,-,0.0.0"},
      {"<span foreground='#ff0000' size='x-large' weight='bold'>Hot</span>", "Hot", "Hot:13,b,-,255.0.0"},
      {"<span color=\"blue\" size=\"12pt\" underline=\"single\">x</span>", "x", "x:12,-,u,0.0.255"},
      {"<span size='20480'>y</span>", "y", "y:20,-,-,0.0.0"},
      {"a &lt;b&gt; &amp; &quot;c&quot;", "a <b> & \"c\"", "a <b> & \"c\":9,-,-,0.0.0"},
      // Not theirs, or not closed as opened: written as it stands.
      {"<blink>x</blink>", "<blink>x</blink>", "<blink>x</blink>:9,-,-,0.0.0"},
      {"<b>x</i>", "x</i>", "x</i>:9,b,-,0.0.0"},
      {"<span foreground='nocolour'>x</span>", "<span foreground='nocolour'>x</span>",
       "<span foreground='nocolour'>x</span>:9,-,-,0.0.0"},
      {"1 < 2 & 3", "1 < 2 & 3", "1 < 2 & 3:9,-,-,0.0.0"},
  };
  for (const Row& r : rows) {
    const apps::MarkedText m = apps::readMarkup(r.markup, {"Arial", 9, false, false}, rt::Black);
    EXPECT_EQ(m.text, r.text) << r.markup;
    EXPECT_EQ(looks(m), r.looks) << r.markup;
  }
}

}  // namespace
