#include "runtime/constants.h"

#include <array>

#include "runtime/object.h"

namespace rt {
namespace {

struct KeyNameEntry {
  std::string_view name;
  int vk;
};

// Names a script or dump uses; the first name of a code is the one printed.
constexpr std::array<KeyNameEntry, 20> kKeyNames{{
    {"Backspace", VK_Back}, {"Tab", VK_Tab},     {"Return", VK_Return}, {"Enter", VK_Return}, {"Escape", VK_Escape},
    {"Esc", VK_Escape},     {"Space", VK_Space}, {"PageUp", VK_Prior},  {"PgUp", VK_Prior},   {"PageDown", VK_Next},
    {"PgDn", VK_Next},      {"End", VK_End},     {"Home", VK_Home},     {"Left", VK_Left},    {"Up", VK_Up},
    {"Right", VK_Right},    {"Down", VK_Down},   {"Delete", VK_Delete}, {"Del", VK_Delete},   {"Prior", VK_Prior},
}};

}  // namespace

std::optional<int> keyCodeByName(std::string_view name) {
  for (const auto& k : kKeyNames)
    if (sameName(k.name, name)) return k.vk;
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<int>(c);
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
      if (n > 12) return std::nullopt;
    }
    if (n >= 1) return VK_F1 + n - 1;
  }
  return std::nullopt;
}

std::string keyName(int vk) {
  for (const auto& k : kKeyNames)
    if (k.vk == vk) return std::string(k.name);
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
  if (vk >= VK_F1 && vk < VK_F1 + 12) return "F" + std::to_string(vk - VK_F1 + 1);
  return "#" + std::to_string(vk);
}

}  // namespace rt
