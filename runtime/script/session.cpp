// Runs a session: reads the whole script, then lets the runtime's loops pull its lines.
#include "runtime/script/session.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string_view>

#include "runtime/error.h"
#include "runtime/file_kind.h"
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

std::string tooLarge() { return "it is larger than " + std::to_string(script::MaxScriptBytes) + " bytes"; }

// The whole script, read from a regular file of at most MaxScriptBytes; the reason it
// cannot be read otherwise. A device or a pipe could be endless or never end at all.
std::optional<std::string> readScript(const std::filesystem::path& script, std::string& whyNot) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(script, ec);
  if (ec) {
    whyNot = ec.message();
    return std::nullopt;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    whyNot = "it is " + std::string(fileKind(status.type()));
    return std::nullopt;
  }
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    whyNot = std::strerror(errno);
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(script, ec);
  if (!ec && size > script::MaxScriptBytes) {
    whyNot = tooLarge();
    return std::nullopt;
  }
  // One byte more than its size, so a file that grew since is still caught by the limit.
  std::string text(static_cast<std::size_t>(ec ? script::MaxScriptBytes : size) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    whyNot = "read error";
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > script::MaxScriptBytes) {
    whyNot = tooLarge();
    return std::nullopt;
  }
  return text;
}

}  // namespace

int runSession(Runtime& runtime, const std::filesystem::path& script, const SessionHooks& hooks) {
  std::string whyNot;
  std::optional<std::string> text = readScript(script, whyNot);
  if (!text) {
    tell(hooks, script.string() + ": cannot read the script: " + whyNot);
    return SessionScriptError;
  }
  return runSessionText(runtime, *text, hooks);
}

int runSessionText(Runtime& runtime, const std::string& text, const SessionHooks& hooks) {
  if (text.size() > script::MaxScriptBytes) {
    tell(hooks, "the script is larger than " + std::to_string(script::MaxScriptBytes) + " bytes");
    return SessionScriptError;
  }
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
    // Before the first line it is the program that failed (its request could not start),
    // not the script: its caller reports it as it reports the program's other failures.
    if (player.currentLine() == 0) throw;
    // The runtime itself failed between lines; name the line that ran last.
    tell(hooks, atLine(player.currentLine(), e.what()));
    return SessionScriptError;
  }
  return SessionOk;
}

}  // namespace rt
