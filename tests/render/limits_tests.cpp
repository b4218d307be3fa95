// The renderer at the edges of what it accepts: the largest image, the longest texts in
// the largest font, and application windows it refuses without losing the one it has.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <ostream>

#include "render/renderer.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"
#include "runtime/script/session.h"

namespace {

// True as soon as one pixel is exactly black in its three colour channels. The top byte of each
// pixel is masked off, and a gray pixel at an anti-aliased edge does not count, so a letter must
// cover at least one pixel fully.
bool anyBlack(const render::Renderer& r) {
  for (int y = 0; y < r.height(); ++y) {
    // The stride is in bytes, so the row is found through a byte pointer before it is read as
    // 32-bit pixels. The offset is computed in ptrdiff_t because these images are large.
    const auto* row = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(r.pixels()) +
                                                             std::ptrdiff_t{y} * r.stride());
    for (int x = 0; x < r.width(); ++x)
      if ((row[x] & 0xffffff) == 0) return true;
  }
  return false;
}

// One row of the table below. The name becomes the end of the test's name, so it may hold only
// letters, digits and underscores and must not occur twice.
struct ImageCase {
  const char* name;
  rt::Rect app;  // twips
  int scale;
  bool accepted;
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class ImageSize : public testing::TestWithParam<ImageCase> {};

// The status strip (330 twips, 22 pixels at scale 1) counts toward the height.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageSize,
    testing::Values(ImageCase{"WidestAtScaleOne", {0, 0, 16384 * 15, 1500}, 1, true},
                    ImageCase{"OnePixelWiderAtScaleOne", {0, 0, 16385 * 15, 1500}, 1, false},
                    ImageCase{"WidestAtScaleTwo", {0, 0, 8192 * 15, 1500}, 2, true},
                    ImageCase{"TheSameWidthAtScaleTwo", {0, 0, 16384 * 15, 1500}, 2, false},
                    ImageCase{"TallestWithTheStrip", {0, 0, 1500, (16384 - 22) * 15}, 1, true},
                    ImageCase{"TheStripMakesItTooTall", {0, 0, 1500, (16384 - 21) * 15}, 1, false},
                    ImageCase{"MostPixelsInAll", {0, 0, 16384 * 15, (4096 - 22) * 15}, 1, true},
                    ImageCase{"OneRowMoreThanAllowedInAll", {0, 0, 16384 * 15, (4097 - 22) * 15}, 1, false},
                    ImageCase{"WhereCairoStops", {0, 0, 491520, 15}, 1, false},
                    ImageCase{"LargestScriptWindow", {-1'000'000, -1'000'000, 1'000'000, 1'000'000}, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An accepted size must paint without errors and give the image that checkedImageSize works out:
// 8192 * 15 by 1500 twips at scale 2 is 16384 pixels wide and (100 + 22) * 2 = 244 high. A refused
// one must throw and leave the runtime as it was.
TEST_P(ImageSize, IsMadeOrRefusedBeforeAnythingIsPainted) {
  const ImageCase& c = GetParam();
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer(c.scale);
  runtime.setScreen(&renderer);
  const rt::Rect before = runtime.application();
  if (c.accepted) {
    runtime.setApplication(c.app);
    runtime.flushPaint();
    ASSERT_TRUE(runtime.errors().empty());
    const render::PixelRect image = render::checkedImageSize(c.app, c.scale);
    EXPECT_EQ(renderer.width(), image.w);
    EXPECT_EQ(renderer.height(), image.h);
    return;
  }
  // Caught by hand rather than with EXPECT_THROW, because the message is checked too: it must give
  // the size asked for in twips and both limits.
  try {
    runtime.setApplication(c.app);
    FAIL() << "accepted";
  } catch (const rt::Error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("an application window of " + std::to_string(c.app.w) + "x" + std::to_string(c.app.h) +
                        " twips needs an image of"),
              std::string::npos)
        << what;
    EXPECT_NE(what.find("the largest is 16384 pixels a side and 67108864 in all"), std::string::npos) << what;
  }
  // The window it had stays, and still paints.
  EXPECT_EQ(runtime.application(), before);
  // Marks the whole window dirty, so the flush has something to paint whatever the refused change
  // left pending.
  runtime.invalidateAll();
  runtime.flushPaint();
  EXPECT_EQ(renderer.width(), render::checkedImageSize(before, c.scale).w);
}

// A screen that paints only its forms' windows, as a desktop of windows does.
class ShownOnly final : public rt::Screen {
 public:
  explicit ShownOnly(render::Renderer& r) : r_(r) {}
  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) override {
    // Gathered anew at each paint, so the parts follow forms that were opened or moved since the
    // last one.
    std::vector<rt::Rect> shown;
    for (const rt::Form* f : runtime.forms()) shown.push_back(f->windowRect());
    r_.paintShown(runtime, dirty, shown);
  }
  int contentHeight(const rt::Object&) const override { return 0; }
  // Asks the check for partly shown images; checkApplication would also apply the limit on pixels
  // in all and refuse the desktop used below.
  void checkApplication(const rt::Rect& app) const override { r_.checkShownApplication(app); }

 private:
  render::Renderer& r_;
};

// A desktop of 8192 x 8192 pixels takes an image of more pixels than one painted whole
// may have; painted only where its one window is, it is taken. Its sides are still held
// to the limit.
TEST(ImageSizeShown, IsLimitedByItsSidesAndWhatIsShown) {
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer(1);
  ShownOnly screen(renderer);
  runtime.setScreen(&screen);
  const rt::Rect desktop{0, 0, 8192 * 15, 8192 * 15};
  // 8192 * 8192 is exactly the 67108864 pixels allowed, so it is the 22 rows of the status strip
  // that take the image over.
  EXPECT_THROW(renderer.checkApplication(desktop), rt::Error);
  runtime.setApplication(desktop);
  // The root must be set before the page can be added to it. The window's client area is 136 x 154
  // pixels, placed 4000 pixels from the left and top.
  runtime.openBuilt("Small", "/tmp/Small.form", [](rt::Form& f) {
    f.setRoot(std::make_unique<rt::Object>(f, rt::Kind::Form, "#Form1"));
    f.setPosition({60'000, 60'000, 2040, 2310});
    auto page = std::make_unique<rt::Object>(f, rt::Kind::Page, "MainPage");
    page->setRect({0, 0, 2040, 2310});
    f.root().addChild(std::move(page));
  });
  runtime.flushPaint();
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
  EXPECT_EQ(renderer.width(), 8192);
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(renderer.painted().empty());
  // The client area is 20944 pixels; the bound of 40000 leaves room for the title bar and border,
  // yet is far below the whole desktop.
  for (const render::PixelRect& a : renderer.painted()) EXPECT_LE(std::int64_t{a.w} * a.h, 200 * 200);
  EXPECT_THROW(runtime.setApplication({0, 0, 16385 * 15, 1500}), rt::Error);
}

// The longest texts in the largest font, and tabs as far apart as form files allow,
// measured and painted at both scales: every size stays inside its type (the sanitizers
// see an overflow), and the text is drawn.
TEST(TextLimits, TheLongestTextsInTheLargestFontPaint) {
  struct Case {
    const char* name;
    std::string text;
    int tabSpacing;
  };
  const Case cases[] = {
      {"wide letters", std::string(rt::Object::MaxTextBytes, 'W'), 720},
      {"far tabs", std::string(rt::Object::MaxTextBytes, '\t'), 1'000'000},
      {"lines",
       [] {
         // Each round adds two bytes, so the test looks two ahead and the text never passes the
         // limit.
         std::string s;
         while (s.size() + 2 <= rt::Object::MaxTextBytes) s += "W\n";
         return s;
       }(),
       720},
  };
  for (const Case& c : cases)
    for (int scale : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      rt::VirtualClock clock;
      rt::Runtime runtime(clock);
      render::Renderer renderer(scale);
      runtime.setScreen(&renderer);
      rt::Form& form = runtime.openBuilt("Big", "/tmp/Big.form", [&](rt::Form& f) {
        f.setRoot(std::make_unique<rt::Object>(f, rt::Kind::Form, "#Form1"));
        f.setPosition({0, 300, 9000, 6000});
        auto page = std::make_unique<rt::Object>(f, rt::Kind::Page, "MainPage");
        page->setRect({0, 0, 9000, 6000});
        auto text = std::make_unique<rt::Object>(f, rt::Kind::Text, "big");
        // Starts far left of the page and ends at its right edge: 1009000 twips, about 134533
        // pixels wide at scale 2.
        text->setRect({-1'000'000, 0, 1'000'000 + 9000, 6000});
        text->setFont({"Arial", 500, true, true});
        text->setTabSpacing(c.tabSpacing);
        // The run ends halfway through the text, so both a run and the rest after it are laid out
        // at 500 points.
        text->setRuns(c.text, {rt::TextRun{0, c.text.size() / 2, {"Arial", 500, false, true}, rt::Black}});
        page->addChild(std::move(text));
        f.root().addChild(std::move(page));
      });
      rt::Object& big = form.get("big");
      EXPECT_GT(renderer.contentHeight(big), 0);
      runtime.invalidateAll();
      runtime.flushPaint();
      // The case with far tabs holds no letters, so only the cases with the usual spacing are
      // searched for ink.
      if (c.tabSpacing == 720) {
        EXPECT_TRUE(anyBlack(renderer)) << "no text drawn";
      }
      // Moves the text 500000 twips to the right and one pixel down, so its right edge now lies
      // far beyond the page's.
      big.setPosition({-500'000, 15});
      runtime.flushPaint();  // by dirty areas
      EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
      runtime.setScreen(nullptr);
    }
}

TEST(ImageLimit, AScreenRefusesAnApplicationWindowItCannotShow) {
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  // No screen is set yet, so nothing refuses the size here; it is setScreen that must, at 32768
  // pixels wide, and the runtime must then be left with no screen.
  runtime.setApplication({0, 0, 491520, 15});
  render::Renderer renderer;
  EXPECT_THROW(runtime.setScreen(&renderer), rt::Error);
  EXPECT_EQ(runtime.screen(), nullptr);
}

TEST(ImageLimit, AnAppLineTooLargeEndsTheSessionWithTwoAndTheReason) {
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer(2);
  runtime.setScreen(&renderer);
  std::ostringstream said;
  rt::SessionHooks hooks;
  hooks.diagnostics = &said;
  // The second line asks for 245760 / 15 * 2 = 32768 by (1 + 22) * 2 = 46 pixels. Finding the text
  // at position 0 means the message begins with the script's line number.
  EXPECT_EQ(rt::runSessionText(runtime, "app 0 0 9000 6000\napp 0 0 245760 15\n", hooks), rt::SessionScriptError);
  EXPECT_EQ(said.str().rfind("line 2: an application window of 245760x15 twips needs an image of 32768x46 pixels", 0),
            0u)
      << said.str();
  // The first line took effect and outlives the failure of the second.
  EXPECT_EQ(runtime.application(), (rt::Rect{0, 0, 9000, 6000}));
  // The renderer is declared after the runtime and so is destroyed first; the runtime lets go of
  // it before that.
  runtime.setScreen(nullptr);
}

}  // namespace
