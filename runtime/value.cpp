/*
 * Turns a Value into text by visiting whichever alternative it holds; std::visit needs an overload
 * that fits each one.
 */
#include "runtime/value.h"

#include "runtime/object.h"

namespace rt {

std::string valueText(const Value& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(long n) const { return std::to_string(n); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Date& d) const { return d.text(); }
    std::string operator()(Point p) const { return std::to_string(p.x) + "," + std::to_string(p.y); }
    // A null handle gives "", just as an unassigned value does, so the text can't tell them apart.
    std::string operator()(Object* o) const { return o ? o->fullName() : ""; }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace rt
