/*
 * Translates between key names and virtual-key codes: a table holds the named keys, and arithmetic
 * covers letters, digits and F1..F12.
 */
#include "runtime/constants.h"

#include <array>

#include "runtime/object.h"

namespace rt {
namespace {

// KEY(Name) pairs "Name" with VK_Name, so that no key's script name can differ from its
// C++ one.
#define KEY(name) \
  KeyName { #name, VK_##name }
// Order matters: keyName returns the first entry with a code, so 13 gives "Return" and not the
// alias "Enter".
constexpr std::array kKeyNames{
    KEY(Backspace),
    KEY(Tab),
    KEY(Return),
    KEY(Escape),
    KEY(Space),
    KEY(PageUp),
    KEY(PageDown),
    KEY(End),
    KEY(Home),
    KEY(Left),
    KEY(Up),
    KEY(Right),
    KEY(Down),
    KEY(Delete),
    // Aliases: what stored scripts and the older constants say.
    KeyName{"Enter", VK_Return},
    KeyName{"Esc", VK_Escape},
    KeyName{"PgUp", VK_PageUp},
    KeyName{"PgDn", VK_PageDown},
    KeyName{"Del", VK_Delete},
    KEY(Back),
    KEY(Prior),
    KEY(Next),
};
#undef KEY

}  // namespace

std::span<const KeyName> keyNames() { return kKeyNames; }

std::optional<int> keyCodeByName(std::string_view name) {
  for (const auto& k : kKeyNames)
    if (sameName(k.name, name)) return k.vk;
  if (name.size() == 1) {
    char c = name[0];
    // Letter codes are those of the ASCII capitals, so "a" and "A" both give 65.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<int>(c);
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
      // Tested after each digit, so a long run of digits ends before n can overflow. "F05" gives
      // 112 + 5 - 1 = 116; "F0" falls through to nullopt.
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
  // keyCodeByName does not read this form back.
  return "#" + std::to_string(vk);
}

}  // namespace rt
