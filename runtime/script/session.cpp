// Runs a session: reads the whole script, then lets the runtime's loops pull its lines.
#include "runtime/script/session.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

#include "runtime/error.h"
#include "runtime/runtime.h"
#include "runtime/script/player.h"
#include "runtime/script/script.h"

namespace rt {
namespace {

void tell(const SessionHooks& hooks, const std::string& text) {
  if (hooks.diagnostics) *hooks.diagnostics << text << '\n';
}

std::string atLine(int line, const std::string& text) { return "line " + std::to_string(line) + ": " + text; }

// Leaves the runtime without an input source that is about to go away.
struct InputGuard {
  Runtime& runtime;
  ~InputGuard() { runtime.setInput(nullptr); }
};

}  // namespace

int runSession(Runtime& runtime, const std::filesystem::path& script, const SessionHooks& hooks) {
  std::error_code ec;
  if (std::filesystem::is_directory(script, ec)) {
    tell(hooks, script.string() + ": cannot read the script: it is a directory");
    return SessionScriptError;
  }
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    tell(hooks, script.string() + ": cannot read the script: " + std::strerror(errno));
    return SessionScriptError;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    tell(hooks, script.string() + ": cannot read the script: read error");
    return SessionScriptError;
  }
  return runSessionText(runtime, text.str(), hooks);
}

int runSessionText(Runtime& runtime, const std::string& text, const SessionHooks& hooks) {
  std::vector<script::Step> steps;
  try {
    steps = script::parseScript(text, {.canScreenshot = static_cast<bool>(hooks.screenshot)});
  } catch (const script::ScriptError& e) {
    tell(hooks, atLine(e.line, e.reason));
    return SessionScriptError;
  }

  script::Player player(std::move(steps), hooks);
  runtime.setInput(&player);
  InputGuard guard{runtime};
  try {
    if (hooks.request) hooks.request();
    runtime.run();
  } catch (const SessionEnded&) {
    return SessionOk;
  } catch (const script::ExpectFailed& e) {
    tell(hooks, atLine(e.line, e.message));
    return SessionExpectFailed;
  } catch (const script::ScriptError& e) {
    tell(hooks, atLine(e.line, e.reason));
    return SessionScriptError;
  } catch (const std::exception& e) {
    // The runtime itself failed between lines; name the line that ran last.
    tell(hooks, atLine(player.currentLine(), e.what()));
    return SessionScriptError;
  }
  return SessionOk;
}

}  // namespace rt
