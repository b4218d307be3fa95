// The renderer against a sample form that uses every frame style, text runs, pictures,
// lines, a button and a field.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "render/chrome.h"
#include "render/fonts.h"
#include "render/renderer.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/runtime.h"
#include "runtime/script/dump.h"

namespace {

// Answers a nested loop's call for input with the next of a list of steps.
class Steps final : public rt::InputSource {
 public:
  explicit Steps(std::vector<std::function<void(rt::Runtime&)>> steps) : steps_(std::move(steps)) {}
  bool deliverNext(rt::Runtime& runtime) override {
    if (next_ >= steps_.size()) return false;
    steps_[next_++](runtime);
    return true;
  }

 private:
  std::vector<std::function<void(rt::Runtime&)>> steps_;
  std::size_t next_ = 0;
};

struct Sample {
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  rt::Form& form;

  Sample() : form(runtime.open(DP_SAMPLE_FORM)) { runtime.sleep(); }
  rt::Object& get(const char* name) { return form.get(name); }
};

rt::Color pixelAt(const render::Renderer& r, int x, int y) {
  const auto* row = reinterpret_cast<const unsigned char*>(r.pixels()) + std::ptrdiff_t{y} * r.stride();
  std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

bool dark(rt::Color c) { return c.r + c.g + c.b < 3 * 128; }

render::PixelRect pixelsOf(const render::Renderer& r, const Sample& s, const rt::Object& o) {
  return r.pixelMap(s.runtime).rect(o.screenRect());
}

long differingPixels(const render::Renderer& a, const render::Renderer& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += !(pixelAt(a, x, y) == pixelAt(b, x, y));
  return n;
}

// [SECTION] Goldens ------------------------------------------------------------------------

TEST(RenderGolden, SampleFormAtScaleOneAndTwo) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    Sample s;
    s.form.moveFocus(s.get("Date"));
    s.runtime.message("Status line text");
    render::Renderer renderer(scale);
    EXPECT_TRUE(golden::matchesGolden(renderer, s.runtime, scale == 1 ? "sample" : "sample-x2"));
  }
}

TEST(RenderGolden, BubbleMenuAndMessageBox) {
  Sample s;
  render::Renderer renderer;
  s.runtime.pointerTo({4500, 4200});
  s.runtime.showBubble(" A great Calshow");
  EXPECT_TRUE(golden::matchesGolden(renderer, s.runtime, "sample-bubble"));
  s.runtime.hideBubble();

  Steps menuSteps({
      [](rt::Runtime& r) {
        r.key({rt::VK_Down, "", {}});
      },
      [&](rt::Runtime& r) {
        EXPECT_TRUE(golden::matchesGolden(renderer, r, "sample-menu"));
        r.key({rt::VK_Escape, "", {}});
      },
  });
  s.runtime.setInput(&menuSteps);
  EXPECT_EQ(s.runtime.popupMenu({"Restore", "Move", "Size", "Close"}), "");

  Steps boxSteps({[&](rt::Runtime& r) {
    EXPECT_TRUE(golden::matchesGolden(renderer, r, "sample-msgstop"));
    r.key({rt::VK_Return, "", {}});
  }});
  s.runtime.setInput(&boxSteps);
  s.runtime.msgStop("Folder", "The folder a_ was never set up, so its tabs cannot be shown.");
}

// [SECTION] Menus fit what they draw --------------------------------------------------------

// The least room in pixels that a menu's items leave after their text's ink, inside the
// band they are written in: 0 when one is cut off.
int roomAfterText(const render::Renderer& r, const rt::Runtime& runtime, const rt::PopupMenu& menu) {
  const render::PixelMap px = r.pixelMap(runtime);
  const render::PixelRect box = px.rect(menu.rect);
  const int bandRight = box.right() - 3 * r.scale();  // inside the bevel, where the clip ends the text
  int least = bandRight - box.x;
  for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
    const render::PixelRect item = px.rect(menu.itemRect(i));
    int inkRight = box.x;
    for (int y = item.y; y < item.bottom(); ++y)
      for (int x = box.x + 3 * r.scale(); x < bandRight; ++x)
        if (dark(pixelAt(r, x, y))) inkRight = std::max(inkRight, x + 1);
    least = std::min(least, bandRight - inkRight);
  }
  return least;
}

// The widest item sets the width: its text is never cut off, and the menu is not made
// wider for the bytes that encode its letters (which left Russian and Greek months some
// 100 pixels of gray). A letter's room is generous by about a third for these scripts; a
// text wider than its letters' room (Chinese, capitals) gets the margin beside it.
TEST(RenderMenu, TheWidestItemFitsWithoutRoomToSpare) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {"English months", {"January", "September", "May"}},
      {"Russian months", {"Январь", "Сентябрь", "Май"}},
      {"Greek months", {"Ιανουάριος", "Σεπτέμβριος", "Μάιος"}},
      {"Chinese, wider than its letters' room", {"请选择一个日期", "今天"}},
      {"capitals wider than their letters' room", {"WWWWWWWWWWWW", "MMMM"}},
  };
  for (int scale : {1, 2})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      Sample s;
      render::Renderer renderer(scale);
      s.runtime.setScreen(&renderer);
      s.runtime.pointerTo({600, 600});
      int room = -1;
      Steps steps({[&](rt::Runtime& r) {
        renderer.paintAll(r);
        room = roomAfterText(renderer, r, *r.openMenu());
        r.key({rt::VK_Escape, "", {}});
      }});
      s.runtime.setInput(&steps);
      s.runtime.popupMenu(c.items);
      EXPECT_GE(room, 6 * scale) << "an item's text is cut off";
      EXPECT_LE(room, 48 * scale) << "room for bytes, not letters";
      s.runtime.setScreen(nullptr);
    }
}

// The bubble is painted whole inside the application area: at the pointer where it has
// room, else moved left just enough and, near the bottom, above the pointer; always inside
// the room the runtime repaints for it.
TEST(RenderBubble, TheBoxLiesWholeInsideTheAreaAndItsRoom) {
  struct Case {
    const char* name;
    int fromRight, fromBottom;  // the pointer's distance from the area's edges, in twips
    bool movedLeft, movedUp;
  };
  const Case cases[] = {
      {"far from the edges", 6000, 3000, false, false},
      {"near the right edge", 300, 3000, true, false},
      {"near the bottom edge", 6000, 200, false, true},
      {"in the corner", 100, 100, true, true},
  };
  for (int scale : {1, 2})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      Sample s;
      render::Renderer renderer(scale);
      const rt::Rect area = s.runtime.application();
      const rt::Point pointer{area.right() - c.fromRight, area.bottom() - c.fromBottom};
      s.runtime.pointerTo(pointer);
      s.runtime.showBubble("A bubble with a few words");
      const render::PixelMap px = renderer.pixelMap(s.runtime);
      const render::PixelRect box = *renderer.bubbleBox(s.runtime);
      const render::PixelRect inArea = px.rect(area), room = px.rect(s.runtime.bubbleRoom());
      EXPECT_EQ(box.intersected(inArea), box) << "cut by the area's edge";
      EXPECT_EQ(box.intersected(room), box) << "painted outside what is repainted for it";
      const render::PixelRect wanted = px.rect({s.runtime.bubbleAt().x, s.runtime.bubbleAt().y, 1, 1});
      if (c.movedLeft) EXPECT_EQ(box.right(), inArea.right()) << "moved further than the edge asks";
      else EXPECT_EQ(box.x, wanted.x);
      if (c.movedUp) EXPECT_LE(box.bottom(), px.rect({pointer.x, pointer.y, 1, 1}).y) << "over the pointer";
      else EXPECT_EQ(box.y, wanted.y);
    }
}

// An area narrower than the room the bubble is given still holds the box whole.
TEST(RenderBubble, AnAreaNarrowerThanTheRoomHoldsTheBox) {
  Sample s;
  render::Renderer renderer;
  const rt::Rect area = s.runtime.application();
  s.runtime.setApplication({area.x, area.y, 3000, area.h});
  s.runtime.pointerTo({area.x + 2700, area.y + 1000});
  s.runtime.showBubble("A bubble with a few words");
  const render::PixelRect box = *renderer.bubbleBox(s.runtime);
  const render::PixelRect inArea = renderer.pixelMap(s.runtime).rect(s.runtime.application());
  EXPECT_EQ(box.intersected(inArea), box);
  EXPECT_EQ(box.right(), inArea.right());
}

// [SECTION] Painting reads the model only ----------------------------------------------------

TEST(RenderModel, PaintingChangesNothingInTheModel) {
  Sample s;
  s.form.moveFocus(s.get("Date"));
  s.get("Scroller").setScrollY(240);
  s.runtime.flushPaint();
  const nlohmann::json before = rt::dumpState(s.runtime);
  const long paints = s.runtime.paintCount();
  for (int scale : {1, 2}) {
    render::Renderer renderer(scale);
    renderer.paintAll(s.runtime);
    renderer.paint(s.runtime, {{900, 1200, 3000, 2000}});
    renderer.contentHeight(s.get("Runs"));
    renderer.writePng(s.runtime, testing::TempDir() + "/model.png");
  }
  EXPECT_EQ(rt::dumpState(s.runtime), before);
  EXPECT_EQ(s.runtime.paintCount(), paints);
  EXPECT_TRUE(s.runtime.dirty().empty());
}

// Each change is painted through the runtime's own dirty areas; the result must equal
// a paint of the whole window from scratch, pixel for pixel.
TEST(RenderModel, DirtyAreaPaintEqualsFullPaint) {
  struct Case {
    const char* name;
    std::function<void(Sample&)> change;
  };
  const std::vector<Case> cases = {
      {"fill",
       [](Sample& s) {
         s.get("Yellow").setFill(rt::Color{0, 255, 0});
       }},
      {"text", [](Sample& s) { s.get("Centred").setText("Other words"); }},
      {"move",
       [](Sample& s) {
         s.get("Top").setPosition({5400, 2700});
       }},
      {"hide", [](Sample& s) { s.get("Bottom").setVisible(false); }},
      {"frame", [](Sample& s) { s.get("SolidBox").setFrameStyle(rt::FrameStyle::PanelFrame); }},
      {"front", [](Sample& s) { s.get("Bottom").bringToFront(); }},
      {"pressed", [](Sample& s) { s.get("Push").setPressed(true); }},
      {"focus", [](Sample& s) { s.form.moveFocus(s.get("Date")); }},
      {"scroll", [](Sample& s) { s.get("Scroller").setScrollY(255); }},
      {"status", [](Sample& s) { s.runtime.message("A hint on the status line"); }},
      {"line",
       [](Sample& s) {
         rt::LineShape l = s.get("Arrow").line();
         l.color = rt::Color{255, 0, 0};
         s.get("Arrow").setLine(l);
       }},
      {"title", [](Sample& s) { s.form.setTitle("Another title"); }},
      {"window",
       [](Sample& s) {
         rt::Rect r = s.form.position();
         s.form.setPosition({r.x - 400, r.y + 310, r.w, r.h});
       }},
      // A bubble moved in from the area's corner, then along its edges and away.
      {"bubble at the corner",
       [](Sample& s) {
         const rt::Rect a = s.runtime.application();
         s.runtime.pointerTo({a.right() - 200, a.bottom() - 100});
         s.runtime.showBubble("A bubble in the corner");
       }},
      {"bubble along the edge",
       [](Sample& s) {
         const rt::Rect a = s.runtime.application();
         s.runtime.pointerTo({a.right() - 200, a.bottom() - 100});
         s.runtime.showBubble("A bubble in the corner");
         s.runtime.flushPaint();
         s.runtime.pointerTo({a.right() - 900, a.y + 2000});
       }},
      {"bubble gone from the edge",
       [](Sample& s) {
         const rt::Rect a = s.runtime.application();
         s.runtime.pointerTo({a.right() - 200, a.bottom() - 100});
         s.runtime.showBubble("A bubble in the corner");
         s.runtime.flushPaint();
         s.runtime.hideBubble();
       }},
  };
  for (int scale : {1, 2})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      Sample s;
      render::Renderer incremental(scale);
      s.runtime.setScreen(&incremental);
      s.runtime.invalidateAll();
      s.runtime.flushPaint();
      c.change(s);
      s.runtime.flushPaint();
      const auto& painted = incremental.painted();
      ASSERT_FALSE(painted.empty());
      long area = 0;
      for (const auto& p : painted) area += static_cast<long>(p.w) * p.h;
      EXPECT_LT(area, static_cast<long>(incremental.width()) * incremental.height()) << "painted everything";

      render::Renderer full(scale);
      full.paintAll(s.runtime);
      EXPECT_EQ(differingPixels(incremental, full), 0);
    }
}

// Raising a form changes pixels only where shown forms above covered it (and the title
// bars that show which form has the input): over a hidden form it paints nothing. Each
// case's partial paint must still equal a paint of the whole.
TEST(RenderModel, RaisingAFormRepaintsOnlyWhatItUncovers) {
  struct Case {
    const char* name;
    rt::Point offset;  // of the second form from the first
    bool secondShown;
    std::function<void(rt::Form&)> raise;
  };
  const std::vector<Case> cases = {
      {"click over a hidden form", {0, 0}, false, [](rt::Form& f) { f.runtime().bringToFront(f); }},
      {"click under a form beside it", {9000, 0}, true, [](rt::Form& f) { f.runtime().bringToFront(f); }},
      {"click under a form over part of it", {2400, 1800}, true, [](rt::Form& f) { f.runtime().bringToFront(f); }},
      {"show of a shown form under another", {2400, 1800}, true, [](rt::Form& f) { f.show(); }},
  };
  for (int scale : {1, 2})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      Sample s;
      rt::Form& second = s.runtime.open(DP_SAMPLE_FORM);
      s.runtime.sleep();
      const rt::Rect first = s.form.position();
      second.setPosition({first.x + c.offset.x, first.y + c.offset.y, first.w, first.h});
      if (!c.secondShown) second.hide();
      render::Renderer incremental(scale);
      s.runtime.setScreen(&incremental);
      s.runtime.invalidateAll();
      s.runtime.flushPaint();
      const long paints = s.runtime.paintCount();
      c.raise(s.form);
      s.runtime.flushPaint();
      ASSERT_EQ(s.runtime.forms().back(), &s.form);

      if (!c.secondShown) {
        EXPECT_EQ(s.runtime.paintCount(), paints) << "repainted a form nothing covered";
      } else {
        // The title bars change their look; the rest of the raised form stays as it was
        // wherever nothing covered it.
        const render::PixelRect window = incremental.pixelMap(s.runtime).covering(s.form.windowRect());
        long area = 0;
        for (const auto& p : incremental.painted()) area += static_cast<long>(p.w) * p.h;
        EXPECT_EQ(s.runtime.paintCount(), paints + 1);
        EXPECT_LT(area, static_cast<long>(window.w) * window.h) << "repainted all of the raised form";
      }
      render::Renderer full(scale);
      full.paintAll(s.runtime);
      EXPECT_EQ(differingPixels(incremental, full), 0);
    }
}

// A screen that shows only some parts of the image (a desktop's windows) gets those parts
// exactly as a paint of the whole gives them, and nothing outside them is painted, not
// even on the first paint, which otherwise makes the whole image.
TEST(RenderModel, PaintingTheShownPartsPaintsNothingElse) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    Sample s;
    render::Renderer shown(scale), full(scale);
    const rt::Rect window = s.form.windowRect();
    shown.paintShown(s.runtime, {s.runtime.application()}, {window});
    full.paintAll(s.runtime);
    const render::PixelRect part = shown.pixelMap(s.runtime).covering(window);
    ASSERT_LT(static_cast<long>(part.w) * part.h, static_cast<long>(shown.width()) * shown.height());
    for (const auto& p : shown.painted()) EXPECT_TRUE(part.intersected(p) == p) << "painted outside the window";
    long differing = 0, paintedOutside = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const bool inside = x >= part.x && x < part.x + part.w && y >= part.y && y < part.y + part.h;
        if (inside) differing += !(pixelAt(shown, x, y) == pixelAt(full, x, y));
        else paintedOutside += !(pixelAt(shown, x, y) == rt::Color{0, 0, 0});
      }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(paintedOutside, 0);
  }
}

// Dirty areas that overlap over a text (the runtime's areas, widened to whole pixels, may
// share pixels) still give the pixels of one paint of the whole: nothing is drawn twice.
TEST(RenderModel, OverlappingDirtyAreasPaintEachPixelOnce) {
  Sample s;
  const rt::Rect text = s.get("Runs").screenRect();
  const std::vector<rt::Rect> overlapping{{text.x, text.y, text.w / 2 + 20, text.h},
                                          {text.x + text.w / 2 - 20, text.y, text.w / 2 + 20, text.h},
                                          {text.x + 100, text.y + 100, 600, 300}};
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    render::Renderer full(scale), parts(scale);
    full.paintAll(s.runtime);
    parts.paintAll(s.runtime);
    parts.paint(s.runtime, overlapping);
    EXPECT_EQ(differingPixels(parts, full), 0);
  }
}

// [SECTION] Looks ------------------------------------------------------------------------

TEST(RenderLooks, ButtonIsRaisedAndSinksWhilePressed) {
  Sample s;
  render::Renderer renderer;
  rt::Object& push = s.get("Push");
  renderer.paintAll(s.runtime);
  render::PixelRect r = pixelsOf(renderer, s, push);
  EXPECT_EQ(pixelAt(renderer, r.x, r.y), rt::Black);
  EXPECT_EQ(pixelAt(renderer, r.x + 1, r.y + 1), rt::White);
  EXPECT_EQ(pixelAt(renderer, r.right() - 2, r.bottom() - 2), rt::DarkGray);
  push.setPressed(true);
  renderer.paintAll(s.runtime);
  EXPECT_EQ(pixelAt(renderer, r.x + 1, r.y + 1), rt::DarkGray);
  EXPECT_EQ(pixelAt(renderer, r.right() - 2, r.bottom() - 2), rt::Gray);
}

TEST(RenderLooks, HiddenFormsAndObjectsLeaveNoTrace) {
  Sample s;
  render::Renderer renderer;
  renderer.paintAll(s.runtime);
  render::PixelRect hidden =
      renderer.pixelMap(s.runtime).rect(s.get("Hidden").rect().translated(s.form.position().origin()));
  EXPECT_EQ(pixelAt(renderer, hidden.x + 2, hidden.y + 2), rt::Gray);
  s.form.hide();
  renderer.paintAll(s.runtime);
  render::PixelRect window = renderer.pixelMap(s.runtime).rect(s.form.windowRect());
  for (auto [x, y] : {std::pair{window.x + 1, window.y + 1}, {window.right() - 2, window.bottom() - 2}})
    EXPECT_EQ(pixelAt(renderer, x, y), pixelAt(renderer, 0, 0));
}

// A text wraps in its width less the frame's room on both sides: the narrowest width at
// which a line still fits grows by twice the room.
TEST(RenderText, WrapsInsideTheRoomTheFrameLeaves) {
  Sample s;
  render::Renderer renderer;
  rt::Object& t = s.get("Centred");
  t.setText("Three short words");
  auto narrowestOneLine = [&] {
    t.setSize({6000, 600});
    const int oneLine = renderer.contentHeight(t);
    int lo = 15, hi = 6000;
    while (hi - lo > 1) {
      int mid = (lo + hi) / 2;
      t.setSize({mid, 600});
      (renderer.contentHeight(t) == oneLine ? hi : lo) = mid;
    }
    return hi;
  };
  t.setFrame({rt::FrameStyle::NoFrame, rt::Black, 15});
  const int bare = narrowestOneLine();
  for (auto style : {rt::FrameStyle::SolidFrame, rt::FrameStyle::PanelFrame, rt::FrameStyle::GroupFrame,
                     rt::FrameStyle::PageFrame, rt::FrameStyle::BannerFrame}) {
    SCOPED_TRACE(std::string(rt::frameStyleName(style)));
    t.setFrame({style, rt::Black, 30});
    EXPECT_NEAR(narrowestOneLine(), bare + 2 * rt::frameRoom(style, 30), 15);
  }
}

// The help form's key reference: a heading and 27 lines of Small Fonts 8 pt bold must fit
// the 4770 twips inside its frame, so the face is set one em from line to line.
TEST(RenderText, SmallFontsLinesAreSetOneEmApart) {
  Sample s;
  render::Renderer renderer;
  rt::Object& t = s.get("Centred");
  t.setSize({5130, 4830});
  t.setFont({"Small Fonts", 8, true, false});
  t.setText("x");
  EXPECT_EQ(renderer.contentHeight(t), 165);  // 8 pt is 10.7 pixels; 11 from line to line
  std::string reference = "Keyboard Actions";
  for (int line = 2; line <= 28; ++line) reference += "\nCtrl Home\t:\tStart of Decade";
  t.setRuns(reference, {{0, 16, {"Arial", 10, true, true}, {0, 0, 255}}});
  t.setFont({"Small Fonts", 8, true, false});  // the rest of the text; setRuns took the heading's
  EXPECT_LE(renderer.contentHeight(t), 4830 - 2 * rt::frameRoom(rt::FrameStyle::GroupFrame, 15));
  // Other faces keep their own line height.
  t.setRuns("x", {});
  t.setFont({"Arial", 8, true, false});
  EXPECT_GT(renderer.contentHeight(t), 165);
}

// A centred word wider than its object ("Close" on the 480-twip labels) stays whole and
// centred, standing out of its object inside the button, as if the object were wide enough.
TEST(RenderText, CentredWordWiderThanItsObjectStaysWholeAndCentred) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    auto inkColumns = [scale](int labelWidth) {
      Sample s;
      render::Renderer renderer(scale);
      rt::Object& push = s.get("Push");
      rt::Object& label = *push.children().front();
      label.setText("Close");
      label.setSize({labelWidth, 240});
      label.setPosition({(push.size().w - labelWidth) / 2, 60});
      renderer.paintAll(s.runtime);
      const render::PixelRect r = pixelsOf(renderer, s, push).inset(3 * scale);
      int first = -1, last = -1;
      for (int x = r.x; x < r.right(); ++x)
        for (int y = r.y; y < r.bottom(); ++y)
          if (dark(pixelAt(renderer, x, y))) {
            if (first < 0) first = x;
            last = x;
            break;
          }
      return std::pair{first, last};
    };
    auto [narrowFirst, narrowLast] = inkColumns(480);
    auto [wideFirst, wideLast] = inkColumns(1080);
    EXPECT_EQ(narrowLast - narrowFirst, wideLast - wideFirst);
    EXPECT_NEAR(narrowFirst, wideFirst, 1);
  }
}

// A text that must fit its object is drawn smaller until it does, and cut at its edges
// below the smallest size: in neither case does it reach past its object.
TEST(RenderText, AFittingTextIsDrawnSmallerThenCutNeverPastItsObject) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    struct Ink {
      render::PixelRect label;
      int first = -1, last = -1;
    };
    auto inkOf = [scale](const char* text, int labelWidth, bool fit) {
      Sample s;
      render::Renderer renderer(scale);
      rt::Object& push = s.get("Push");
      rt::Object& label = *push.children().front();
      label.setText(text);
      label.setSize({labelWidth, 240});
      label.setPosition({(push.size().w - labelWidth) / 2, 60});
      label.setFitText(fit);
      renderer.paintAll(s.runtime);
      Ink ink{pixelsOf(renderer, s, label)};
      const render::PixelRect r = pixelsOf(renderer, s, push).inset(3 * scale);
      for (int x = r.x; x < r.right(); ++x)
        for (int y = r.y; y < r.bottom(); ++y)
          if (dark(pixelAt(renderer, x, y))) {
            if (ink.first < 0) ink.first = x;
            ink.last = x;
            break;
          }
      return ink;
    };
    const Ink whole = inkOf("Close", 1080, true);
    const Ink standingOut = inkOf("Close", 330, false);
    const Ink smaller = inkOf("Close", 330, true);
    ASSERT_LT(standingOut.first, standingOut.label.x) << "the word does not stand out without fitting";
    EXPECT_GE(smaller.first, smaller.label.x);
    EXPECT_LT(smaller.last, smaller.label.right());
    EXPECT_LT(smaller.last - smaller.first, whole.last - whole.first);
    // Centred as before.
    EXPECT_NEAR((smaller.first + smaller.last) / 2.0, (whole.first + whole.last) / 2.0, scale + 1);
    const Ink cut = inkOf("Septembre-Octobre-Novembre", 330, true);
    EXPECT_GE(cut.first, cut.label.x);
    EXPECT_LT(cut.last, cut.label.right());
    EXPECT_GT(cut.last - cut.first, cut.label.w / 2) << "nothing drawn";
  }
}

// The texts of a fit group are drawn at one size: a short name beside a long one is drawn
// as small as the long one must be, and drawn as set when no text of the group is too wide.
TEST(RenderText, AFitGroupIsDrawnAtTheSizeTheWidestNeeds) {
  auto inkHeight = [](const char* beside, bool grouped) {
    Sample s;
    render::Renderer renderer;
    rt::Object& shortName = s.get("SolidBox");
    rt::Object& longName = s.get("NoFrameBox");
    shortName.setText("Mo");
    longName.setText(beside);
    for (rt::Object* o : {&shortName, &longName}) o->setFitText(true, grouped ? "days" : "");
    renderer.paintAll(s.runtime);
    const render::PixelRect r = pixelsOf(renderer, s, shortName).inset(2);
    int top = -1, bottom = -1;
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x)
        if (dark(pixelAt(renderer, x, y))) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    return bottom - top;
  };
  const int alone = inkHeight("Wednesday-Thursday", false);
  EXPECT_LT(inkHeight("Wednesday-Thursday", true), alone);
  EXPECT_EQ(inkHeight("Tu", true), alone);
}

TEST(RenderText, ContentHeightCountsLinesAndWrapping) {
  Sample s;
  render::Renderer renderer;
  rt::Object& t = s.get("Centred");
  t.setText("x");
  const int line = renderer.contentHeight(t);
  EXPECT_GT(line, 0);
  t.setText("x\ny\n\nz");
  EXPECT_EQ(renderer.contentHeight(t), 4 * line);
  t.setText("a sentence long enough to wrap onto more than one line in this box");
  const int wide = renderer.contentHeight(t);
  t.setSize({t.size().w / 2, t.size().h});
  EXPECT_GT(renderer.contentHeight(t), wide);
  // The model does not depend on the screen's scale.
  EXPECT_EQ(render::Renderer(2).contentHeight(t), renderer.contentHeight(t));
}

TEST(RenderText, ScrollingMovesTheContentUpInsideTheFrame) {
  Sample s;
  render::Renderer renderer;
  rt::Object& t = s.get("Scroller");
  t.setText("Line one");
  const int line = renderer.contentHeight(t);
  t.setText("Line one\nLine two\nLine three\nLine four");
  renderer.paintAll(s.runtime);
  const render::PixelRect r = pixelsOf(renderer, s, t).inset(1);
  std::vector<rt::Color> unscrolled;
  for (int y = r.y; y < r.bottom(); ++y)
    for (int x = r.x; x < r.right(); ++x) unscrolled.push_back(pixelAt(renderer, x, y));
  t.setScrollY(line);
  renderer.paintAll(s.runtime);
  const int shift = line / 15;
  for (int y = r.y; y < r.bottom() - shift; ++y)
    for (int x = r.x; x < r.right(); ++x)
      ASSERT_EQ(pixelAt(renderer, x, y), unscrolled[static_cast<std::size_t>((y + shift - r.y) * r.w + (x - r.x))])
          << "at " << x << "," << y;
  // The frame stays where it is.
  EXPECT_EQ(pixelAt(renderer, r.x - 1, r.y - 1), rt::Black);
}

TEST(RenderText, TabsStopAtEqualSpacing) {
  for (int spacing : {300, 600, 900}) {
    SCOPED_TRACE(spacing);
    Sample s;
    render::Renderer renderer;
    rt::Object& t = s.get("Scroller");
    t.setText("\tI");
    t.setTabSpacing(spacing);
    renderer.paintAll(s.runtime);
    const render::PixelRect r = pixelsOf(renderer, s, t).inset(1);
    int first = -1;
    for (int x = r.x; x < r.right() && first < 0; ++x)
      for (int y = r.y; y < r.bottom(); ++y)
        if (dark(pixelAt(renderer, x, y))) {
          first = x - r.x;
          break;
        }
    EXPECT_GE(first, spacing / 15);
    EXPECT_LE(first, spacing / 15 + 3);
  }
}

TEST(RenderText, EmphasisIsAnUnderline) {
  auto longestDarkRow = [](bool emphasis) {
    Sample s;
    render::Renderer renderer;
    rt::Object& t = s.get("Scroller");
    t.setFont({"Arial", 12, true, emphasis});
    t.setText("Emphasis");
    renderer.paintAll(s.runtime);
    const render::PixelRect r = pixelsOf(renderer, s, t).inset(1);
    int longest = 0;
    for (int y = r.y; y < r.bottom(); ++y) {
      int run = 0;
      for (int x = r.x; x < r.right(); ++x) {
        run = dark(pixelAt(renderer, x, y)) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return longest;
  };
  EXPECT_LT(longestDarkRow(false), 20);
  EXPECT_GT(longestDarkRow(true), 60);
}

TEST(RenderText, FormFacesAreDrawnWithTheInstalledFaces) {
  render::Fonts fonts;
  struct Case {
    rt::Font font;
    int scale;
    std::string_view family;
    bool bold;
    double pixels;  // 20 twips to the point, 15 to the pixel
  };
  for (const Case& c : std::initializer_list<Case>{
           {{"Arial", 9, false, false}, 1, "Liberation Sans", false, 12},
           {{"ARIAL", 9, true, false}, 2, "Liberation Sans", true, 24},
           {{"Small Fonts", 6, false, false}, 1, "Liberation Sans Narrow", false, 8},
           {{"Small Fonts", 8, true, true}, 1, "Liberation Sans Narrow", true, 32.0 / 3},
           {{"Courier New", 9, false, false}, 1, "Liberation Sans", false, 12},
           {{"Arial", 0, false, false}, 1, "Liberation Sans", false, 4.0 / 3},  // below a point: one point
       }) {
    SCOPED_TRACE(c.font.face + " " + std::to_string(c.font.points));
    const render::SizedFont& f = fonts.at(c.font, c.scale);
    EXPECT_EQ(f.family, c.family);
    EXPECT_EQ(f.bold, c.bold);
    cairo_matrix_t size;
    cairo_scaled_font_get_font_matrix(f.glyphs, &size);
    EXPECT_DOUBLE_EQ(size.yy, c.pixels);
    EXPECT_EQ(&fonts.at(c.font, c.scale), &f) << "a size is made once";
  }
}

TEST(RenderText, AMissingFontFileIsNamed) {
  try {
    render::Fonts fonts("/nonexistent/fonts/");
    FAIL() << "no font files, yet the fonts opened";
  } catch (const rt::Error& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/fonts/LiberationSans-Regular.ttf: cannot read the font");
  }
}

// [SECTION] Output -------------------------------------------------------------------------

TEST(RenderOutput, ImageIsTheApplicationAreaAndTheStatusStrip) {
  Sample s;
  s.runtime.setApplication({300, 150, 6000, 4500});
  for (int scale : {1, 2}) {
    render::Renderer renderer(scale);
    renderer.paintAll(s.runtime);
    EXPECT_EQ(renderer.width(), 400 * scale);
    EXPECT_EQ(renderer.height(), (300 + rt::Runtime::StatusLineHeight / 15) * scale);
  }
}

TEST(RenderOutput, UnwritableScreenshotNamesTheFile) {
  Sample s;
  render::Renderer renderer;
  try {
    renderer.writePng(s.runtime, "/no/such/dir/shot.png");
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_NE(std::string(e.what()).find("/no/such/dir/shot.png"), std::string::npos) << e.what();
  }
}

TEST(RenderOutput, OnlyScaleOneAndTwo) {
  EXPECT_THROW(render::Renderer(3), rt::Error);
  EXPECT_THROW(render::Renderer(0), rt::Error);
}

TEST(RenderChrome, TitleBarAndControlBoxAreFoundUnderThePointer) {
  Sample s;
  const rt::Rect client = s.form.position();
  struct Case {
    rt::Point at;
    render::WindowPart part;
  };
  const Case cases[] = {
      {{client.x + 100, client.y - 100}, render::WindowPart::ControlBox},
      {{client.x + 1000, client.y - 100}, render::WindowPart::TitleBar},
      {{client.x + 1000, client.y + 100}, render::WindowPart::Client},
      {{client.x - 100, client.y + 100}, render::WindowPart::None},
  };
  for (const auto& c : cases) {
    render::WindowHit hit = render::windowAt(s.runtime, c.at);
    EXPECT_EQ(hit.part, c.part) << c.at.x << "," << c.at.y;
    EXPECT_EQ(hit.form, c.part == render::WindowPart::None ? nullptr : &s.form);
  }
  s.form.setDecorations(false, false);
  EXPECT_EQ(render::windowAt(s.runtime, {client.x + 100, client.y - 100}).part, render::WindowPart::None);
}

}  // namespace
