// Time per picker step, each with the paint it causes (render::Renderer is the screen):
// a day key, a month key (the texts at once; the fill once the throttle runs out), one
// step of a held arrow, and a whole StartDate until the picker is shown.

#include <benchmark/benchmark.h>

#include "picker/library.h"
#include "render/renderer.h"
#include "runtime/constants.h"
#include "runtime/runtime.h"

namespace {

// A runtime painting into a renderer, with the picker shown for 15 October 1994.
struct PickerBench {
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  render::Renderer renderer;
  rt::Form* picker;

  PickerBench() {
    runtime.setScreen(&renderer);
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    picker::registerLibrary(runtime);
    picker = &runtime.open("Calpick");
    runtime.pointerTo({1000, 1000});
    startDate("10/15/1994");
    advance(100);  // past the start's own delayed fill
  }
  void startDate(const char* mdy) { picker->call("StartDate", {rt::Date::parse(mdy)}); }
  void key(int vk) {
    rt::KeyInput k;
    k.vk = vk;
    runtime.key(k);
  }
  void advance(rt::Millis ms) { runtime.advanceTo(clock.now() + ms); }
  // What is still dirty is part of the step's cost.
  void flush() { runtime.flushPaint(); }
};

void BM_DayKey(benchmark::State& state) {
  PickerBench b;
  bool right = true;
  for (auto _ : state) {
    b.key(right ? rt::VK_Right : rt::VK_Left);
    b.flush();
    right = !right;
  }
}
BENCHMARK(BM_DayKey);

void BM_MonthKeyTexts(benchmark::State& state) {
  PickerBench b;
  bool forward = true;
  for (auto _ : state) {
    b.key(forward ? rt::VK_Next : rt::VK_Prior);
    b.flush();
    forward = !forward;
  }
}
BENCHMARK(BM_MonthKeyTexts);

// The delayed fill of the 37 cells, one paint, 40 ms after a month key.
void BM_MonthKeyFill(benchmark::State& state) {
  PickerBench b;
  bool forward = true;
  for (auto _ : state) {
    state.PauseTiming();
    b.key(forward ? rt::VK_Next : rt::VK_Prior);
    b.flush();
    forward = !forward;
    b.advance(39);
    state.ResumeTiming();
    b.advance(1);
    b.flush();
  }
}
BENCHMARK(BM_MonthKeyFill);

// RightBit held: one repeated step (5 ms of virtual time) per iteration.
void BM_ArrowRepeatStep(benchmark::State& state) {
  PickerBench b;
  auto press = [&b] {
    b.startDate("1/15/1");
    b.runtime.pointerTo(b.picker->position().origin() + b.picker->get("RightBit").formPosition() +
                        rt::Point{80, 110});
    b.runtime.mouseButton(true);
    b.advance(400);  // the first repeat
    b.flush();
  };
  press();
  for (auto _ : state) {
    b.advance(5);
    b.flush();
    if (b.picker->get("year").number() > 9000) {  // keep clear of the last year
      state.PauseTiming();
      b.runtime.mouseButton(false);
      press();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ArrowRepeatStep);

// A request from a hidden picker to a shown one: place, load, fill, show, paint.
void BM_StartDateToShown(benchmark::State& state) {
  PickerBench b;
  const char* dates[] = {"2/15/1996", "10/1/1994"};
  int i = 0;
  for (auto _ : state) {
    b.picker->hide();
    b.startDate(dates[i ^= 1]);
    b.flush();
  }
}
BENCHMARK(BM_StartDateToShown);

}  // namespace

BENCHMARK_MAIN();
