#pragma once
// What the benchmarks share: a runtime on the virtual clock that paints into a renderer
// at the scale a benchmark's first argument gives, with the form libraries registered.
// Every step a benchmark times ends with the paint that its input causes.

#include <benchmark/benchmark.h>

#include <deque>
#include <functional>

#include "demo/library.h"
#include "help/library.h"
#include "picker/library.h"
#include "render/renderer.h"
#include "runtime/constants.h"
#include "runtime/runtime.h"

namespace bench {

// Answers a nested loop's call for input with the next queued step (Return while the
// picker waits, say).
class QueuedUser final : public rt::InputSource {
 public:
  void then(std::function<void(rt::Runtime&)> step) { steps_.push_back(std::move(step)); }
  bool deliverNext(rt::Runtime& runtime) override {
    if (steps_.empty()) return false;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step(runtime);
    return true;
  }

 private:
  std::deque<std::function<void(rt::Runtime&)>> steps_;
};

struct App {
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  render::Renderer renderer;
  QueuedUser user;

  explicit App(const benchmark::State& state) : renderer(static_cast<int>(state.range(0))) {
    runtime.setScreen(&renderer);
    runtime.setInput(&user);
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    picker::registerLibrary(runtime);
    help::registerLibrary(runtime);
    demo::registerLibrary(runtime);
  }

  void key(int vk) {
    rt::KeyInput k;
    k.vk = vk;
    runtime.key(k);
  }
  void click(rt::Point screen) {
    runtime.pointerTo(screen);
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }
  static rt::Point centre(const rt::Object& o) {
    const rt::Rect r = o.screenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  void advance(rt::Millis ms) { runtime.advanceTo(clock.now() + ms); }
  // What is still dirty is part of the step's cost.
  void flush() { runtime.flushPaint(); }
};

}  // namespace bench
