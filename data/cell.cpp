#include "data/cell.h"

#include <charconv>

namespace data {

std::string cellText(const Cell& c) {
  if (const auto* i = std::get_if<long long>(&c)) return std::to_string(*i);
  if (const auto* r = std::get_if<double>(&c)) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *r);  // the shortest text that reads back the same
    return ec == std::errc{} ? std::string(buf, end) : std::string();
  }
  if (const auto* s = std::get_if<std::string>(&c)) return *s;
  return {};
}

}  // namespace data
