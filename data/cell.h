#pragma once
// One stored value of a column as a form sees it: NULL, an integer, a real or a text.
// Dates are stored as ISO-8601 text ("2026-12-25"); the field shows them in its format.

#include <string>
#include <variant>

namespace data {

using Cell = std::variant<std::monostate, long long, double, std::string>;

inline bool isNull(const Cell& c) { return std::holds_alternative<std::monostate>(c); }
// The text a status line or a script shows: "" for NULL, integers and reals in C form.
std::string cellText(const Cell& c);

}  // namespace data
