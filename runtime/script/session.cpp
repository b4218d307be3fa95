// Runs a session: reads the whole script, then lets the runtime's loops pull its lines.
#include "runtime/script/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string_view>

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

std::string tooLarge() { return "it is larger than " + std::to_string(script::MaxScriptBytes) + " bytes"; }

// Closes a descriptor the reader opened itself; standard input stays open.
struct Descriptor {
  int fd = -1;
  bool own = true;
  Descriptor(int fd, bool own) : fd(fd), own(own) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (own && fd >= 0) ::close(fd);
  }
};

// The whole script, from a file, a pipe, a device or standard input ("-"), read up to
// MaxScriptBytes and MaxScriptLines as it arrives: a stream can be endless, so the limits
// are kept while reading, never after. Past MaxScriptLines the text stops at the first
// byte of the line too many, which the parser then refuses by its number. The reason it
// cannot be read otherwise.
std::optional<std::string> readScript(const std::filesystem::path& script, std::string& whyNot) {
  const bool standardInput = script == "-";
  Descriptor in(standardInput ? STDIN_FILENO : ::open(script.c_str(), O_RDONLY | O_CLOEXEC), !standardInput);
  if (in.fd < 0) {
    whyNot = std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(in.fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    whyNot = "it is a directory";
    return std::nullopt;
  }
  std::string text;
  std::size_t lines = 0;  // line ends read so far
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      whyNot = std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) return text;
    for (std::string_view chunk(buffer, static_cast<std::size_t>(got)); !chunk.empty();) {
      if (lines == static_cast<std::size_t>(script::MaxScriptLines)) {
        text += chunk.front();
        return text;
      }
      const std::size_t eol = chunk.find('\n');
      const std::size_t take = eol == std::string_view::npos ? chunk.size() : eol + 1;
      if (text.size() + take > script::MaxScriptBytes) {
        whyNot = tooLarge();
        return std::nullopt;
      }
      text.append(chunk.substr(0, take));
      if (eol != std::string_view::npos) ++lines;
      chunk.remove_prefix(take);
    }
  }
}

}  // namespace

int runSession(Runtime& runtime, const std::filesystem::path& script, const SessionHooks& hooks) {
  std::string whyNot;
  std::optional<std::string> text = readScript(script, whyNot);
  if (!text) {
    tell(hooks, (script == "-" ? "standard input" : script.string()) + ": cannot read the script: " + whyNot);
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
