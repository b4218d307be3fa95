// Time per demo step, each with the paint it causes: a tab switch, and a whole request
// (the date button pressed, the picker's StartDate, Return in the picker, the date
// written into the field).

#include <string>

#include "fixtures.h"

namespace {

// The demo window as it opens, with the picker already opened by a first request, as it
// stays between requests.
struct Demo : bench::App {
  rt::Form* demo;

  explicit Demo(const benchmark::State& state) : App(state) {
    demo = &runtime.open("Calshow");
    runtime.sleep();
    request();
  }
  // Presses the first date box's button; Return answers the picker's wait.
  void request() {
    user.then([](rt::Runtime& r) { r.key({rt::VK_Return, "", {}}); });
    click(centre(demo->get("#Button35")));
    flush();
  }
};

void DemoTabSwitch(benchmark::State& state) {
  Demo b(state);
  rt::Point tabs[4];
  for (int n = 0; n < 4; ++n) tabs[n] = bench::App::centre(b.demo->get("IDX" + std::to_string(n + 1)));
  int n = 0;
  for (auto _ : state) {
    n = (n + 1) % 4;
    b.click(tabs[n]);
    b.flush();
  }
}
BENCHMARK(DemoTabSwitch)->Arg(1)->Arg(2);

void DemoRequest(benchmark::State& state) {
  Demo b(state);
  for (auto _ : state) b.request();
}
BENCHMARK(DemoRequest)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
