// What each key does to a field's text and caret, multi-byte characters included.

#include "runtime/field_edit.h"

#include <gtest/gtest.h>

#include <ostream>

#include "runtime/constants.h"

namespace {

using rt::FieldText;

// Leaves vk at the value KeyInput starts with, so what editField makes of the key comes from its
// text and, where a case sets it, ctrl.
rt::KeyInput typed(std::string text, bool ctrl = false) {
  rt::KeyInput k;
  k.text = std::move(text);
  k.mods.ctrl = ctrl;
  return k;
}

// The counterpart of typed: it sets a key code and leaves the text as KeyInput starts it, so the
// edit has to come from vk.
rt::KeyInput pressed(int vk) {
  rt::KeyInput k;
  k.vk = vk;
  return k;
}

// One row of the table. Carets, before and after, are byte offsets, not character counts. In "aéb"
// the é fills bytes 1 and 2, so a caret of 3 stands just before the b; Backspace there takes out
// two bytes and leaves the caret at 1.
struct EditCase {
  const char* name;
  std::string text;
  std::size_t caret;
  rt::KeyInput key;
  // No edit and an edit that changes nothing are different answers: Left at caret 0 gives nullopt,
  // while Right at the end of "ab" gives back "ab" with caret 2.
  std::optional<FieldText> after;  // nullopt: the key leaves the field alone
};

// "é" is two bytes, "€" three, "😀" four.
const EditCase kCases[] = {
    {"TypingInsertsAtTheCaret", "ab", 1, typed("x"), FieldText{"axb", 2}},
    {"TypingAMultiByteCharacterStepsPastAllItsBytes", "ab", 2, typed("€"), FieldText{"ab€", 5}},
    {"CtrlWithALetterTypesNothing", "ab", 1, typed("a", true), std::nullopt},
    {"AControlCharacterTypesNothing", "ab", 1, typed("\x01"), std::nullopt},
    {"BackspaceRemovesTheCharacterBefore", "abc", 2, pressed(rt::VK_Back), FieldText{"ac", 1}},
    {"BackspaceRemovesAWholeTwoByteCharacter", "aéb", 3, pressed(rt::VK_Back), FieldText{"ab", 1}},
    {"BackspaceRemovesAWholeFourByteCharacter", "😀", 4, pressed(rt::VK_Back), FieldText{"", 0}},
    {"BackspaceAtTheStartDoesNothing", "ab", 0, pressed(rt::VK_Back), std::nullopt},
    {"DeleteRemovesTheCharacterAfter", "abc", 1, pressed(rt::VK_Delete), FieldText{"ac", 1}},
    {"DeleteRemovesAWholeTwoByteCharacter", "aéb", 1, pressed(rt::VK_Delete), FieldText{"ab", 1}},
    {"DeleteRemovesAWholeThreeByteCharacter", "€x", 0, pressed(rt::VK_Delete), FieldText{"x", 0}},
    {"DeleteAtTheEndDoesNothing", "ab", 2, pressed(rt::VK_Delete), std::nullopt},
    {"LeftStepsOverAWholeCharacter", "aé", 3, pressed(rt::VK_Left), FieldText{"aé", 1}},
    {"LeftAtTheStartDoesNothing", "ab", 0, pressed(rt::VK_Left), std::nullopt},
    {"RightStepsOverAWholeCharacter", "€x", 0, pressed(rt::VK_Right), FieldText{"€x", 3}},
    {"RightAtTheEndStaysThere", "ab", 2, pressed(rt::VK_Right), FieldText{"ab", 2}},
    {"HomeGoesToTheStart", "aéb", 3, pressed(rt::VK_Home), FieldText{"aéb", 0}},
    {"EndGoesToTheEnd", "aéb", 0, pressed(rt::VK_End), FieldText{"aéb", 4}},
    {"ACaretPastTheEndCountsAsAtTheEnd", "ab", 9, pressed(rt::VK_Back), FieldText{"a", 1}},
    {"AKeyThatIsNoEditLeavesTheField", "ab", 1, pressed(rt::VK_Up), std::nullopt},
};

// GoogleTest finds this by argument type, so a failing case is shown by its name.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class FieldEdit : public testing::TestWithParam<EditCase> {};

TEST_P(FieldEdit, GivesTheTextAndCaret) {
  const EditCase& c = GetParam();
  std::optional<FieldText> after = rt::editField(c.text, c.caret, c.key);
  // An ASSERT, because the checks below read both optionals: going on after a mismatch would
  // dereference an empty one.
  ASSERT_EQ(after.has_value(), c.after.has_value());
  if (after) {
    EXPECT_EQ(after->text, c.after->text);
    EXPECT_EQ(after->caret, c.after->caret);
  }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, FieldEdit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
