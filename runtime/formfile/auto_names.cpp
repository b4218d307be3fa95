/*
 * Finds the highest number among the "#Kind12" names of a parsed form file and hands out new names
 * above it. The constructor scans the document once; after that a single counter serves all kinds,
 * so a box and a field never get the same number.
 */
#include "runtime/formfile/auto_names.h"

#include <vector>

namespace rt::formfile {

namespace {

constexpr Kind kAllKinds[] = {Kind::Form,  Kind::Page,   Kind::Box,    Kind::Text,
                              Kind::Field, Kind::Bitmap, Kind::Button, Kind::Line};
// More digits than a form file could ever need names for; longer numbers cannot collide.
constexpr std::size_t kMaxDigits = 9;

bool startsWithFolded(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(s[i]) != lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

// The kind matches in either case: "#field12" gives 12. Without digits, or with anything after
// them, as in "#Box1a", the result is 0.
long autoNameNumber(std::string_view name) {
  if (name.empty() || name[0] != '#') return 0;
  name.remove_prefix(1);
  for (Kind k : kAllKinds) {
    std::string_view kind = kindName(k);
    if (!startsWithFolded(name, kind)) continue;
    std::string_view digits = name.substr(kind.size());
    // The limit also keeps n from overflowing a 32-bit long.
    if (digits.empty() || digits.size() > kMaxDigits) return 0;
    long n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    return n;
  }
  return 0;
}

AutoNames::AutoNames(const JsonNode& document) {
  std::vector<const JsonNode*> todo{&document};
  while (!todo.empty()) {
    const JsonNode* n = todo.back();
    todo.pop_back();
    for (const JsonMember& m : n->members) {
      if (m.key == "name" && m.value.is(JsonNode::Type::String)) {
        // Other names count as 0 and so ask only for 1.
        next_ = std::max(next_, autoNameNumber(m.value.text) + 1);
      }
      if (!m.value.members.empty()) todo.push_back(&m.value);
    }
  }
}

std::string AutoNames::next(Kind kind) { return "#" + std::string(kindName(kind)) + std::to_string(next_++); }

}  // namespace rt::formfile
