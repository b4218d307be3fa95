// Placeholder until the session runner lands.
#include "runtime/script/session.h"

namespace rt {
int runSession(Runtime&, const std::filesystem::path&, const SessionHooks&) { return SessionScriptError; }
int runSessionText(Runtime&, const std::string&, const SessionHooks&) { return SessionScriptError; }
}  // namespace rt
