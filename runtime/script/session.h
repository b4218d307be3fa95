#pragma once
// Scripted sessions: a script file is the user. Whenever any event loop (a nested Wait or
// a popup menu included) needs input, the next line is performed. docs/sessions.md
// gives the vocabulary.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "runtime/screen.h"

namespace rt {

class Runtime;

struct SessionHooks {
  // Writes a PNG of the application window (the renderer provides it); unset means a
  // `screenshot` line is an error.
  std::function<void(const std::filesystem::path&)> screenshot;
  // Where `expect` failures and script errors are printed.
  std::ostream* diagnostics = nullptr;
  // A program's own request that runs first with the script as its user (calpick waits
  // on its picker here); the lines it leaves then run in the event loop. Unset: only the
  // event loop runs.
  std::function<void()> request = nullptr;
};

// Exit statuses of a session.
enum SessionStatus : int { SessionOk = 0, SessionExpectFailed = 1, SessionScriptError = 2 };

// Runs a whole session against `runtime` (which should use a VirtualClock) and returns
// its status. Reads the whole script first, from a file, a pipe, or standard input for
// "-", within the script limits; a script it cannot read returns
// SessionScriptError before any line runs. The script is the runtime's input source for
// the session's length, and the runtime has none afterwards. A failure of the runtime or
// the request before the first line is performed is thrown, as it is without a script.
int runSession(Runtime& runtime, const std::filesystem::path& script, const SessionHooks& hooks);
int runSessionText(Runtime& runtime, const std::string& script, const SessionHooks& hooks);

}  // namespace rt
