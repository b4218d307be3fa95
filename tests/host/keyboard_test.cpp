// Keys through real layouts, compiled from the system's keyboard descriptions: what each
// press gives the forms (virtual key and typed text), dead keys included.

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/keyboard.h"
#include "runtime/constants.h"

namespace {

// X key codes of a PC keyboard (evdev codes + 8), by the key's place.
constexpr std::uint32_t Key1 = 10, KeyMinusOfUs = 20, KeyEqualsOfUs = 21, KeyE = 26, KeyYOfUs = 29, KeyReturn = 36,
                        KeyA = 38, KeySemicolonOfUs = 47, KeyKp8 = 80;

struct Press {
  std::uint32_t key;
  const char* mods;  // "", "shift", "ctrl", "numlock"
};

struct Case {
  const char* name;
  const char* layout;
  std::vector<Press> presses;  // the last one is the press whose result is checked
  std::optional<rt::KeyInput> expected;
};

class KeyboardLayouts : public testing::TestWithParam<Case> {
 protected:
  // Dead keys compose by the UTF-8 locale's table, whatever the machine's locale.
  void SetUp() override { setenv("LC_ALL", "C.UTF-8", 1); }
};

std::optional<rt::KeyInput> run(host::Keyboard& k, const std::vector<Press>& presses) {
  std::optional<rt::KeyInput> last;
  for (const Press& p : presses) {
    const std::string mods = p.mods;
    const std::uint32_t depressed = (mods == "shift" ? k.modifierMask(XKB_MOD_NAME_SHIFT) : 0) |
                                    (mods == "ctrl" ? k.modifierMask(XKB_MOD_NAME_CTRL) : 0);
    const std::uint32_t locked = mods == "numlock" ? k.modifierMask(XKB_MOD_NAME_NUM) : 0;
    k.setState(depressed, 0, locked, 0, 0, 0);
    last = k.press(p.key);
  }
  return last;
}

TEST_P(KeyboardLayouts, PressGivesTheFormsTheKeyAndItsText) {
  const Case& c = GetParam();
  std::optional<host::Keyboard> k = host::Keyboard::fromNames(c.layout);
  ASSERT_TRUE(k) << "no keymap for layout " << c.layout;
  const std::optional<rt::KeyInput> got = run(*k, c.presses);
  ASSERT_EQ(got.has_value(), c.expected.has_value());
  if (!got) return;
  EXPECT_EQ(got->vk, c.expected->vk);
  EXPECT_EQ(got->text, c.expected->text);
  EXPECT_EQ(got->mods.shift, c.expected->mods.shift);
  EXPECT_EQ(got->mods.ctrl, c.expected->mods.ctrl);
}

const rt::Modifiers None{}, Shift{true, false, false}, Ctrl{false, true, false};

INSTANTIATE_TEST_SUITE_P(
    Host, KeyboardLayouts,
    testing::Values(
        Case{"UsLetter", "us", {{KeyA, ""}}, rt::KeyInput{rt::VK_A, "a", None}},
        Case{"UsShiftedLetter", "us", {{KeyA, "shift"}}, rt::KeyInput{rt::VK_A, "A", Shift}},
        // The key keeps its code when Shift makes it type something else.
        Case{"UsShiftedDigitIsStillTheDigitKey", "us", {{Key1, "shift"}}, rt::KeyInput{rt::VK_0 + 1, "!", Shift}},
        // Control characters are keys, not text.
        Case{"CtrlLetterTypesNothing", "us", {{KeyA, "ctrl"}}, rt::KeyInput{rt::VK_A, "", Ctrl}},
        Case{"ReturnTypesNothing", "us", {{KeyReturn, ""}}, rt::KeyInput{rt::VK_Return, "", None}},
        Case{"KeypadWithoutNumLockMoves", "us", {{KeyKp8, ""}}, rt::KeyInput{rt::VK_Up, "", None}},
        Case{"KeypadWithNumLockTypes", "us", {{KeyKp8, "numlock"}}, rt::KeyInput{104, "8", None}},
        Case{"GermanUmlaut", "de", {{KeySemicolonOfUs, ""}}, rt::KeyInput{0, "ö", None}},
        Case{"GermanSharpS", "de", {{KeyMinusOfUs, ""}}, rt::KeyInput{0, "ß", None}},
        // The German layout has Z where the US one has Y; the code follows the layout.
        Case{"GermanZ", "de", {{KeyYOfUs, ""}}, rt::KeyInput{rt::VK_A + 25, "z", None}},
        Case{"GermanDeadAcuteAloneTypesNothingYet", "de", {{KeyEqualsOfUs, ""}}, std::nullopt},
        Case{"GermanDeadAcuteThenE", "de", {{KeyEqualsOfUs, ""}, {KeyE, ""}}, rt::KeyInput{rt::VK_A + 4, "é", None}},
        Case{"GermanDeadAcuteThenShiftE",
             "de",
             {{KeyEqualsOfUs, ""}, {KeyE, "shift"}},
             rt::KeyInput{rt::VK_A + 4, "É", Shift}},
        // A finished sequence leaves the next key as it is.
        Case{"AfterASequenceKeysTypeThemselves",
             "de",
             {{KeyEqualsOfUs, ""}, {KeyE, ""}, {KeyE, ""}},
             rt::KeyInput{rt::VK_A + 4, "e", None}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What a screen reader hears of a key: the layout's keysym and what it types, or the
// keysym's name for a key the forms never see as text.
TEST(Keyboard, StrokeSaysTheKeysymAndItsTextOrName) {
  setenv("LC_ALL", "C.UTF-8", 1);
  constexpr std::uint32_t KeyShiftL = 50, KeySpace = 65;
  struct StrokeCase {
    const char* layout;
    std::uint32_t key;
    std::uint32_t keysym;
    const char* text;
  };
  for (const StrokeCase& c :
       {StrokeCase{"us", KeyA, XKB_KEY_a, "a"}, StrokeCase{"us", KeyReturn, XKB_KEY_Return, "Return"},
        StrokeCase{"us", KeyShiftL, XKB_KEY_Shift_L, "Shift_L"}, StrokeCase{"us", KeySpace, XKB_KEY_space, "space"},
        StrokeCase{"de", KeyEqualsOfUs, XKB_KEY_dead_acute, "dead_acute"},
        StrokeCase{"de", KeyYOfUs, XKB_KEY_z, "z"}}) {
    SCOPED_TRACE(c.text);
    std::optional<host::Keyboard> k = host::Keyboard::fromNames(c.layout);
    ASSERT_TRUE(k);
    const rt::KeyStroke s = k->stroke(c.key, false);
    EXPECT_FALSE(s.pressed);
    EXPECT_EQ(s.keycode, c.key);
    EXPECT_EQ(s.keysym, c.keysym);
    EXPECT_EQ(s.text, c.text);
  }
}

TEST(Keyboard, WithoutAKeymapItHasNoKeys) {
  host::Keyboard k;
  EXPECT_FALSE(k.press(KeyA));
}

TEST(Keyboard, AnUnknownLayoutGivesNoKeyboard) { EXPECT_FALSE(host::Keyboard::fromNames("no-such-layout")); }

}  // namespace
