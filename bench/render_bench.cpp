// Paint times of the sample form: the whole window, and one small dirty area (a day
// cell's worth) as the picker's highlight moves, at scale 1 and 2.

#include <benchmark/benchmark.h>

#include "render/renderer.h"
#include "runtime/runtime.h"

namespace {

struct Sample {
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  Sample() {
    runtime.open(DP_SOURCE_DIR "/tests/render/Sample");
    runtime.sleep();
  }
};

void FullPaint(benchmark::State& state) {
  Sample s;
  render::Renderer renderer(static_cast<int>(state.range(0)));
  renderer.paintAll(s.runtime);
  for (auto _ : state) renderer.paintAll(s.runtime);
}
BENCHMARK(FullPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void DirtyAreaPaint(benchmark::State& state) {
  Sample s;
  render::Renderer renderer(static_cast<int>(state.range(0)));
  renderer.paintAll(s.runtime);
  rt::Object& text = s.runtime.forms().back()->get("Runs");
  const std::vector<rt::Rect> dirty{{text.screenRect().x, text.screenRect().y, 255, 255}};
  for (auto _ : state) renderer.paint(s.runtime, dirty);
}
BENCHMARK(DirtyAreaPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
