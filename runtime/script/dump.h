#pragma once
// The whole state of a runtime as JSON: forms, objects with their properties, status
// line, open menu or message box, bubble, pointer, errors. Used by `dump` and tests.

#include <nlohmann/json.hpp>

namespace rt {

class Runtime;

nlohmann::json dumpState(const Runtime& runtime);

}  // namespace rt
