// Arbitrary bytes as a session script: the reader either gives one step per action line,
// each carrying its own line number, or rejects the script with a ScriptError naming a
// line that exists and a reason. Nothing else may come out of it: no crash, no other
// exception, no step that points at a line the script does not have.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/script/script.h"

namespace {

[[noreturn]] void fault(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "script fuzz: %s\ninput (%zu bytes):\n%s\n", what.c_str(), input.size(), input.c_str());
  std::abort();
}

// Lines as the reader counts them: a final line without "\n" counts, an empty tail not.
int lineCount(const std::string& text) {
  int lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    std::size_t eol = text.find('\n', at);
    at = eol == std::string::npos ? text.size() : eol + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int lines = lineCount(text);
  for (bool canScreenshot : {false, true}) {
    try {
      const auto steps = rt::script::parseScript(text, {.canScreenshot = canScreenshot});
      int previous = 0;
      for (const auto& step : steps) {
        if (step.line <= previous || step.line > lines)
          fault("step on line " + std::to_string(step.line) + " after line " + std::to_string(previous) + " of " +
                    std::to_string(lines),
                text);
        previous = step.line;
      }
    } catch (const rt::script::ScriptError& e) {
      if (e.line < 1 || e.line > lines)
        fault("error on line " + std::to_string(e.line) + " of " + std::to_string(lines) + ": " + e.reason, text);
      if (e.reason.empty()) fault("error without a reason on line " + std::to_string(e.line), text);
    }
  }
  return 0;
}
