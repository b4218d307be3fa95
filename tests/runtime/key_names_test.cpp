// Key names: one name per key, the same in scripts and in C++, and the aliases that stored
// scripts and older code use.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "runtime/constants.h"

namespace {

struct NameCase {
  const char* name;
  std::optional<int> vk;
};

TEST(KeyNames, ScriptNamesGiveTheirCodes) {
  const NameCase cases[] = {
      {"Backspace", rt::VK_Backspace},
      {"back", rt::VK_Backspace},
      {"PageUp", rt::VK_PageUp},
      {"Prior", rt::VK_PageUp},
      {"pgup", rt::VK_PageUp},
      {"PageDown", rt::VK_PageDown},
      {"Next", rt::VK_PageDown},
      {"PgDn", rt::VK_PageDown},
      {"Enter", rt::VK_Return},
      {"esc", rt::VK_Escape},
      {"Del", rt::VK_Delete},
      {"z", 'Z'},
      {"7", '7'},
      {"F1", rt::VK_F1},
      {"f12", rt::VK_F1 + 11},
      {"F13", std::nullopt},
      {"F0", std::nullopt},
      {"F", 'F'},
      {"", std::nullopt},
      {"Fn", std::nullopt},
      {"Page Up", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::keyCodeByName(c.name), c.vk) << '"' << c.name << '"';
}

// Whatever a dump prints, a script reads back as the same key; an alias prints as the one name.
TEST(KeyNames, EveryCodePrintsAsItsOneName) {
  std::set<int> named;
  for (const auto& k : rt::keyNames()) {
    EXPECT_EQ(rt::keyCodeByName(rt::keyName(k.vk)), k.vk) << k.name;
    if (named.insert(k.vk).second) {
      EXPECT_EQ(rt::keyName(k.vk), k.name) << "the first name listed is the key's own";
    }
  }
  EXPECT_EQ(rt::keyName(rt::VK_Back), "Backspace");
  EXPECT_EQ(rt::keyName(rt::VK_Next), "PageDown");
  EXPECT_EQ(rt::keyName('Q'), "Q");
  EXPECT_EQ(rt::keyName(rt::VK_F1 + 9), "F10");
  EXPECT_EQ(rt::keyName(200), "#200");
}

}  // namespace
