// Time per picker step, each with the paint it causes: a day key (the highlight moves), a
// month key (the date texts at once), the grid fill once the throttle runs out, one step
// of a held arrow, and a whole StartDate from hidden to shown.

#include "fixtures.h"

namespace {

// The picker shown for 15 October 1994, its delayed fill done.
struct Picker : bench::App {
  rt::Form* picker;

  explicit Picker(const benchmark::State& state) : App(state) {
    picker = &runtime.open("Calpick");
    runtime.pointerTo({1000, 1000});
    startDate("10/15/1994");
    advance(100);
    flush();
  }
  void startDate(const char* mdy) { picker->call("StartDate", {rt::Date::parse(mdy)}); }
};

void PickerDayKey(benchmark::State& state) {
  Picker b(state);
  bool right = true;
  for (auto _ : state) {
    b.key(right ? rt::VK_Right : rt::VK_Left);
    b.flush();
    right = !right;
  }
}
BENCHMARK(PickerDayKey)->Arg(1)->Arg(2);

// The texts change at once; the grid waits for the throttle.
void PickerMonthKey(benchmark::State& state) {
  Picker b(state);
  bool forward = true;
  for (auto _ : state) {
    b.key(forward ? rt::VK_Next : rt::VK_Prior);
    b.flush();
    forward = !forward;
  }
}
BENCHMARK(PickerMonthKey)->Arg(1)->Arg(2);

// The delayed fill of the 37 cells, one paint, 40 ms after a month key.
void PickerGridFill(benchmark::State& state) {
  Picker b(state);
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
BENCHMARK(PickerGridFill)->Arg(1)->Arg(2);

// RightBit held: one repeated step (5 ms of virtual time) per iteration.
void PickerArrowStep(benchmark::State& state) {
  Picker b(state);
  auto press = [&b] {
    b.startDate("1/15/1");
    b.runtime.pointerTo(b.picker->position().origin() + b.picker->get("RightBit").formPosition() + rt::Point{80, 110});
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
BENCHMARK(PickerArrowStep)->Arg(1)->Arg(2);

// A request from a hidden picker to a shown one: place, load, fill, show, paint.
void PickerStartDateToShown(benchmark::State& state) {
  Picker b(state);
  const char* dates[] = {"2/15/1996", "10/1/1994"};
  int i = 0;
  for (auto _ : state) {
    b.picker->hide();
    b.startDate(dates[i ^= 1]);
    b.flush();
  }
}
BENCHMARK(PickerStartDateToShown)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
