#pragma once
// A typed value passed to and from custom methods, FormReturn and field values.

#include <string>
#include <variant>

#include "runtime/date.h"
#include "runtime/geometry.h"

namespace rt {

class Object;

/// monostate stands for "unassigned"; Object* is a UIObject handle.
using Value = std::variant<std::monostate, bool, long, std::string, Date, Point, Object*>;

inline bool isAssigned(const Value& v) { return !std::holds_alternative<std::monostate>(v); }
/// Text form used by scripts and dumps: dates as m/d/y, points as x,y, unassigned as "".
std::string valueText(const Value& v);

}  // namespace rt
