#pragma once
// What the benchmarks share: a runtime on the virtual clock that paints into a renderer
// at the scale a benchmark's first argument gives, with the form libraries registered.
// Every step a benchmark times ends with the paint that its input causes.

#include <benchmark/benchmark.h>

#include "demo/library.h"
#include "help/library.h"
#include "picker/library.h"
#include "render/renderer.h"
#include "runtime/constants.h"
#include "runtime/queued_input.h"
#include "runtime/runtime.h"

namespace bench {

struct App {
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  render::Renderer renderer;
  rt::QueuedInput user{runtime};

  explicit App(const benchmark::State& state) : renderer(static_cast<int>(state.range(0))) {
    runtime.setScreen(&renderer);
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
