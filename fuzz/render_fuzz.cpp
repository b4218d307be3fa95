// Arbitrary bytes as forms to paint: the application window and the scale, then forms of
// objects of every kind with any geometry the form files allow (up to a million twips
// either way), fonts up to 500 points, texts and runs, tab spacings, frames, pictures and
// lines. Each is painted whole, then changed and painted again by its dirty areas, at the
// renderer's limits. Nothing may crash, step into undefined behaviour or reach the
// runtime's error report; an application window larger than the renderer makes must be
// refused before anything is painted.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace {

// Enough to reach every limit of the layout (a 500-point line is far wider than any
// image) while an input still paints in milliseconds.
constexpr std::size_t kMaxText = 2048;
constexpr int kMaxObjects = 12, kMaxForms = 3, kMaxChanges = 8;
constexpr int kMaxTwips = 1'000'000;

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "render fuzz: %s\n", what.c_str());
  std::abort();
}

int coordinate(FuzzedDataProvider& in) {
  // Mostly near the window, sometimes anywhere the files allow.
  return in.ConsumeBool() ? in.ConsumeIntegralInRange(-kMaxTwips, kMaxTwips) : in.ConsumeIntegralInRange(-3000, 12000);
}
int length(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange(0, kMaxTwips) : in.ConsumeIntegralInRange(0, 9000);
}

rt::Color color(FuzzedDataProvider& in) {
  return {in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>()};
}

rt::Font font(FuzzedDataProvider& in) {
  static const char* const kFaces[] = {"Arial", "Small Fonts", "Courier New"};
  return {kFaces[in.ConsumeIntegralInRange(0, 2)], in.ConsumeIntegralInRange(1, 500), in.ConsumeBool(),
          in.ConsumeBool()};
}

std::shared_ptr<const rt::Picture> picture(FuzzedDataProvider& in) {
  auto p = std::make_shared<rt::Picture>();
  p->width = in.ConsumeIntegralInRange(1, 64);
  p->height = in.ConsumeIntegralInRange(1, 64);
  const rt::Color c = color(in);
  p->pixels.assign(static_cast<std::size_t>(p->width) * p->height, c);
  return p;
}

void furnish(FuzzedDataProvider& in, rt::Object& o) {
  o.setRect({coordinate(in), coordinate(in), length(in), length(in)});
  o.setVisible(in.ConsumeIntegralInRange(0, 7) != 0);
  if (in.ConsumeBool()) o.setFill(color(in));
  o.setFrame(
      {static_cast<rt::FrameStyle>(in.ConsumeIntegralInRange(0, 6)), color(in), in.ConsumeIntegralInRange(0, 1000)});
  o.setFont(font(in));
  o.setFontColor(color(in));
  o.setAlign(in.ConsumeBool() ? rt::Align::Center : rt::Align::Left);
  o.setTabSpacing(in.ConsumeIntegralInRange(1, kMaxTwips));
  std::string text = in.ConsumeRandomLengthString(std::min(kMaxText, o.maxTextBytes()));
  if (in.ConsumeBool()) {
    std::vector<rt::TextRun> runs;
    for (int n = in.ConsumeIntegralInRange(0, 4); n > 0 && !text.empty(); --n) {
      const std::size_t start = in.ConsumeIntegralInRange<std::size_t>(0, text.size() - 1);
      runs.push_back({start, in.ConsumeIntegralInRange<std::size_t>(0, text.size() - start), font(in), color(in)});
    }
    o.setRuns(std::move(text), std::move(runs));
  } else {
    o.setText(std::move(text));
  }
  if (o.kind() == rt::Kind::Bitmap) o.setPicture(picture(in));
  if (o.kind() == rt::Kind::Line)
    o.setLine({{coordinate(in), coordinate(in)},
               {coordinate(in), coordinate(in)},
               in.ConsumeIntegralInRange(0, 1000),
               color(in),
               in.ConsumeBool()});
  o.setScrollY(in.ConsumeIntegralInRange(0, 100000));
}

void openForm(FuzzedDataProvider& in, rt::Runtime& runtime, int n) {
  runtime.openBuilt("Fuzz" + std::to_string(n), "/fuzz/Fuzz.form", [&](rt::Form& f) {
    f.setRoot(std::make_unique<rt::Object>(f, rt::Kind::Form, "#Form1"));
    f.setTitle(in.ConsumeRandomLengthString(64));
    f.setDecorations(in.ConsumeBool(), in.ConsumeBool());
    f.setPosition({coordinate(in), coordinate(in), length(in), length(in)});
    auto page = std::make_unique<rt::Object>(f, rt::Kind::Page, "MainPage");
    page->setRect({0, 0, length(in), length(in)});
    if (in.ConsumeBool()) page->setFill(color(in));
    rt::Object* parent = &f.root().addChild(std::move(page));
    const int objects = in.ConsumeIntegralInRange(0, kMaxObjects);
    for (int i = 0; i < objects; ++i) {
      const auto kind = static_cast<rt::Kind>(in.ConsumeIntegralInRange(2, 7));  // Box .. Line
      auto o = std::make_unique<rt::Object>(f, kind, "o" + std::to_string(i));
      furnish(in, *o);
      rt::Object& added = parent->addChild(std::move(o));
      // Some objects hold the next ones, so that clips nest.
      if (kind == rt::Kind::Box && in.ConsumeBool()) parent = &added;
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer(in.ConsumeBool() ? 2 : 1);
  runtime.setScreen(&renderer);
  const rt::Rect app{in.ConsumeIntegralInRange(-kMaxTwips, kMaxTwips), in.ConsumeIntegralInRange(-kMaxTwips, kMaxTwips),
                     in.ConsumeIntegralInRange(1, 1 << 16), in.ConsumeIntegralInRange(1, 1 << 16)};
  bool fits = true;
  try {
    render::checkedImageSize(app, renderer.scale());
  } catch (const rt::Error&) {
    fits = false;
  }
  try {
    runtime.setApplication(app);
    if (!fits) fault("an image larger than the limits was accepted");
  } catch (const rt::Error&) {
    if (fits) fault("an image within the limits was refused");
    return 0;
  }
  const int forms = in.ConsumeIntegralInRange(1, kMaxForms);
  for (int n = 0; n < forms; ++n) openForm(in, runtime, n);
  runtime.message(in.ConsumeRandomLengthString(256));
  runtime.invalidateAll();
  runtime.flushPaint();

  // Changes, each painted by the areas it marks.
  for (int i = 0; i < kMaxChanges && in.remaining_bytes() > 0; ++i) {
    const std::vector<rt::Form*> open = runtime.forms();
    rt::Form& form = *open[in.ConsumeIntegralInRange<std::size_t>(0, open.size() - 1)];
    rt::Object& page = form.page();
    if (page.children().empty() || in.ConsumeIntegralInRange(0, 3) == 0) {
      form.setPosition({coordinate(in), coordinate(in), length(in), length(in)});
    } else {
      rt::Object& o = *page.children()[in.ConsumeIntegralInRange<std::size_t>(0, page.children().size() - 1)];
      switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: furnish(in, o); break;
        case 1: o.setPosition({coordinate(in), coordinate(in)}); break;
        case 2: o.bringToFront(); break;
        default:
          if (o.kind() == rt::Kind::Field || o.kind() == rt::Kind::Button) form.moveFocus(o);
          else o.setVisible(!o.visible());
      }
    }
    if (in.ConsumeBool()) runtime.showBubble(in.ConsumeRandomLengthString(128));
    runtime.flushPaint();
  }
  if (!runtime.errors().empty()) fault("painting failed: " + runtime.errors().front());
  runtime.setScreen(nullptr);
  return 0;
}
