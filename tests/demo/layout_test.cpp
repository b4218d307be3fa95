// The stored layout of the demo form, where a slip would not show in any behaviour: the
// shared key reference, the arrows, the hidden tabs, the date buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "runtime/formfile/loader.h"
#include "runtime/runtime.h"

namespace {

std::size_t countOf(const std::string& s, char c) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

// A run covers its start but not its end: start 5 and length 3 cover bytes 5, 6 and 7. A byte
// outside every run throws, which fails the test with the object's name.
const rt::TextRun& runAt(const rt::Object& o, std::size_t at) {
  for (const auto& r : o.runs())
    if (at >= r.start && at < r.start + r.length) return r;
  throw std::runtime_error(o.name() + ": no run covers byte " + std::to_string(at));
}

// Loads both forms straight from their files, without registering a library or opening them
// through the runtime, so the tests see the values as stored.
class StoredLayout : public ::testing::Test {
 protected:
  StoredLayout()
      : runtime(clock),
        calshow(runtime, "Calshow", forms / "Calshow.form", 1),
        calhint(runtime, "Calhint", forms / "Calhint.form", 2) {
    rt::loadFormFile(calshow, forms / "Calshow.form");
    rt::loadFormFile(calhint, forms / "Calhint.form");
  }
  // Members are initialised in the order declared, and both forms use this path and the runtime,
  // so these must stay above them.
  const std::filesystem::path forms = DP_FORMS_DIR;
  rt::VirtualClock clock;
  rt::Runtime runtime;
  rt::Form calshow;
  rt::Form calhint;
};

// Page 3 repeats the help form's key reference as its lines 16 to 43.
TEST_F(StoredLayout, PageThreeRepeatsTheHelpFormsKeyReference) {
  const rt::Object& help = calhint.get("#Text4");
  const rt::Object& page3 = calshow.get("#Text55");
  const std::string& keys = help.text();
  const std::string& text = page3.text();

  std::size_t line16 = 0;
  for (int i = 0; i < 15; ++i) line16 = text.find('\n', line16) + 1;
  ASSERT_EQ(text.compare(line16, keys.size(), keys), 0) << "page 3 from line 16:\n" << text.substr(line16);
  EXPECT_EQ(text.size(), line16 + keys.size() + 1) << "one line break ends the text";
  // 15 breaks come before the reference, 27 lie within its 28 lines, and one ends the text.
  EXPECT_EQ(countOf(text, '\n'), 43u) << "44 lines, the last one empty";

  // Compared byte by byte, because the two forms may divide the same formatting into different
  // runs.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const rt::TextRun& a = runAt(help, i);
    const rt::TextRun& b = runAt(page3, line16 + i);
    ASSERT_EQ(a.font, b.font) << "byte " << i << " of the key reference";
    ASSERT_EQ(a.color, b.color) << "byte " << i << " of the key reference";
  }
  // The closing line break lies beyond the help text, so the loop has not checked its run.
  const rt::TextRun& last = runAt(page3, text.size() - 1);
  EXPECT_EQ(last.font, (rt::Font{"Arial", 9, true, false}));
  EXPECT_EQ(last.color, rt::Black);
}

TEST_F(StoredLayout, ArrowsPointUpRightAtTheDateBoxes) {
  for (const char* name : {"#Line38", "#Line39", "#Line40", "#Line41"}) {
    const rt::Object& line = calshow.get(name);
    const rt::LineShape& shape = line.line();
    // y grows downwards: a line object 40 wide and 30 high must run from (0, 30) to (40, 0).
    EXPECT_EQ(shape.from, (rt::Point{0, line.size().h})) << name;
    EXPECT_EQ(shape.to, (rt::Point{line.size().w, 0})) << name;
    EXPECT_TRUE(shape.arrowAtEnd) << name;
    EXPECT_EQ(shape.thickness, 30) << name;
  }
}

TEST_F(StoredLayout, OnlyTabsOneToFourShowAndDateButtonsHaveNoLabel) {
  for (int n = 1; n <= 9; ++n) {
    for (const char* prefix : {"IDX", "IDT"}) {
      const std::string name = prefix + std::to_string(n);
      EXPECT_EQ(calshow.get(name).visible(), n <= 4) << name;
    }
  }
  EXPECT_FALSE(calshow.get("HideLine").visible());
  EXPECT_EQ(calshow.get("IDT2").text(), " Using    Solvane");
  for (const char* button : {"#Button35", "#Button51", "#Button43", "#Button47"}) {
    const rt::Object& b = calshow.get(button);
    EXPECT_TRUE(b.children().empty() && b.text().empty()) << button;
  }
  EXPECT_EQ(calshow.title(), "Solvane V2.0  Demo form.");
}

// Before the folder's setup the window shows no tab page and no hider.
TEST_F(StoredLayout, PagesAndHiderLieOutOfViewAsStored) {
  // Moved to the origin, because the objects' rectangles are measured from the form's corner, not
  // the screen's.
  const rt::Rect view{0, 0, calshow.position().w, calshow.position().h};
  for (const char* name : {"a_Tab1", "a_Tab2", "a_Tab3", "a_Tab4", "a_Hider"}) {
    const rt::Object& o = calshow.get(name);
    EXPECT_TRUE(o.rect().intersected(view).empty()) << name;
  }
}

}  // namespace
