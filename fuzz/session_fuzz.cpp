// Arbitrary bytes as a session script run against the demo, its picker and help form,
// headless as `calshow --headless --script` runs it, painted by the renderer after each
// line as calshow paints: every script ends with a status of
// 0, 1 or 2, and no input makes the forms' code fail (the runtime's error report stays
// empty), crash, or step into undefined behaviour. Scripts that would run long by design
// (many lines, long waits while an arrow repeats every 5 ms) or write files are skipped.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>

#include "demo/library.h"
#include "help/library.h"
#include "picker/library.h"
#include "render/renderer.h"
#include "runtime/runtime.h"
#include "runtime/script/script.h"
#include "runtime/script/session.h"

namespace {

constexpr std::size_t MaxLines = 200;
constexpr long MaxWaitMs = 20000;

[[noreturn]] void fault(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "session fuzz: %s\nscript:\n%s\n", what.c_str(), input.c_str());
  std::abort();
}

// Only scripts that run quickly and touch no files.
bool worthRunning(const std::string& text) {
  std::vector<rt::script::Step> steps;
  try {
    steps = rt::script::parseScript(text, {});
  } catch (const rt::script::ScriptError&) {
    return false;  // the reader's own target covers these
  }
  if (steps.size() > MaxLines) return false;
  long waited = 0;
  for (const auto& s : steps) {
    if (std::holds_alternative<rt::script::WriteDump>(s.action)) return false;
    if (const auto* w = std::get_if<rt::script::AdvanceClock>(&s.action)) waited += static_cast<long>(w->ms);
    if (waited > MaxWaitMs) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!worthRunning(text)) return 0;
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer;
  runtime.setScreen(&renderer);
  runtime.setWorkingDirectory(DP_FORMS_DIR);
  runtime.setToday(rt::Date::fromYmd(2024, 3, 15));
  picker::registerLibrary(runtime);
  help::registerLibrary(runtime);
  demo::registerLibrary(runtime);
  runtime.open("Calshow");
  std::ostringstream diagnostics;
  rt::SessionHooks hooks;
  hooks.diagnostics = &diagnostics;
  const int status = rt::runSessionText(runtime, text, hooks);
  if (status < 0 || status > 2) fault("status " + std::to_string(status), text);
  if (!runtime.errors().empty()) fault("the forms' code failed: " + runtime.errors().front(), text);
  runtime.setScreen(nullptr);
  return 0;
}
