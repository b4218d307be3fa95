// Setting text from scratch, as a new text or a new width asks: the help form's key
// reference (28 lines, tabs, two fonts) and a wrapped paragraph, at scale 1 and 2. No
// glyph is loaded or drawn here; that is the paint's part.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "render/fonts.h"
#include "render/text_layout.h"

namespace {

struct Setter {
  render::Fonts fonts;
  hb_buffer_t* buffer = hb_buffer_create();
  ~Setter() { hb_buffer_destroy(buffer); }
};

void run(benchmark::State& state, const std::string& text, const std::vector<rt::TextRun>& runs, const rt::Font& font,
         int widthTwips) {
  Setter s;
  const int scale = static_cast<int>(state.range(0));
  const render::TextSpec spec{text, runs, &font, rt::Black, rt::Align::Left, 450, widthTwips * scale / 15, scale};
  for (auto _ : state) {
    render::TextLayout layout(spec, s.fonts, s.buffer);
    benchmark::DoNotOptimize(layout.logical());
  }
}

void SetKeyReference(benchmark::State& state) {
  std::string text = "Keyboard Actions";
  for (int line = 2; line <= 28; ++line) text += "\nCtrl Home\t:\tStart of Decade";
  run(state, text, {{0, 16, {"Arial", 10, true, true}, {0, 0, 255}}}, {"Small Fonts", 8, true, false}, 5000);
}
BENCHMARK(SetKeyReference)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void SetWrappedParagraph(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "The picker opens at the pointer and hands the date back to the form. ";
  run(state, text, {}, {"Arial", 9, false, false}, 7500);
}
BENCHMARK(SetWrappedParagraph)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
