// Placeholder until the state dump lands.
#include "runtime/script/dump.h"

namespace rt {
nlohmann::json dumpState(const Runtime&) { return nlohmann::json::object(); }
}  // namespace rt
