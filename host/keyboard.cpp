/*
 * Turns key codes of the X server into the program's key input through xkbcommon. A Keyboard owns
 * references to a context, a keymap, the state of modifiers and layout, and a compose table loaded
 * on demand. press() reads the key's symbol from that state, passes it through compose(), then
 * derives a virtual key code and the typed text. stroke() reports the bare key from the same state
 * and leaves compose sequences alone. Both depend on setState() having brought the state up to
 * date before the key is looked up.
 */
#include "host/keyboard.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <utility>

#include "runtime/constants.h"

namespace host {
namespace {

struct SymKey {
  std::uint32_t sym;
  int vk;
};

// Keys outside the letter, digit and function-key ranges, with the standard desktop
// codes: editing and movement, the keypad with and without Num Lock, and the punctuation
// keys of a US layout.
constexpr std::array<SymKey, 59> kKeys{{
    {XKB_KEY_BackSpace, rt::VK_Backspace},
    {XKB_KEY_Tab, rt::VK_Tab},
    {XKB_KEY_ISO_Left_Tab, rt::VK_Tab},
    {XKB_KEY_Return, rt::VK_Return},
    {XKB_KEY_KP_Enter, rt::VK_Return},
    {XKB_KEY_Escape, rt::VK_Escape},
    {XKB_KEY_space, rt::VK_Space},
    {XKB_KEY_KP_Space, rt::VK_Space},
    {XKB_KEY_Prior, rt::VK_PageUp},
    {XKB_KEY_KP_Prior, rt::VK_PageUp},
    {XKB_KEY_Next, rt::VK_PageDown},
    {XKB_KEY_KP_Next, rt::VK_PageDown},
    {XKB_KEY_End, rt::VK_End},
    {XKB_KEY_KP_End, rt::VK_End},
    {XKB_KEY_Home, rt::VK_Home},
    {XKB_KEY_KP_Home, rt::VK_Home},
    {XKB_KEY_Left, rt::VK_Left},
    {XKB_KEY_KP_Left, rt::VK_Left},
    {XKB_KEY_Up, rt::VK_Up},
    {XKB_KEY_KP_Up, rt::VK_Up},
    {XKB_KEY_Right, rt::VK_Right},
    {XKB_KEY_KP_Right, rt::VK_Right},
    {XKB_KEY_Down, rt::VK_Down},
    {XKB_KEY_KP_Down, rt::VK_Down},
    {XKB_KEY_Delete, rt::VK_Delete},
    {XKB_KEY_KP_Delete, rt::VK_Delete},
    {XKB_KEY_Insert, 45},
    {XKB_KEY_KP_Insert, 45},
    {XKB_KEY_KP_0, 96},
    {XKB_KEY_KP_1, 97},
    {XKB_KEY_KP_2, 98},
    {XKB_KEY_KP_3, 99},
    {XKB_KEY_KP_4, 100},
    {XKB_KEY_KP_5, 101},
    {XKB_KEY_KP_6, 102},
    {XKB_KEY_KP_7, 103},
    {XKB_KEY_KP_8, 104},
    {XKB_KEY_KP_9, 105},
    {XKB_KEY_KP_Multiply, 106},
    {XKB_KEY_KP_Add, 107},
    {XKB_KEY_KP_Subtract, 109},
    {XKB_KEY_KP_Decimal, 110},
    {XKB_KEY_KP_Divide, 111},
    {XKB_KEY_semicolon, 186},
    {XKB_KEY_equal, 187},
    {XKB_KEY_comma, 188},
    {XKB_KEY_minus, 189},
    {XKB_KEY_period, 190},
    {XKB_KEY_slash, 191},
    {XKB_KEY_grave, 192},
    {XKB_KEY_bracketleft, 219},
    {XKB_KEY_backslash, 220},
    {XKB_KEY_bracketright, 221},
    {XKB_KEY_apostrophe, 222},
    {XKB_KEY_KP_Begin, 12},
    {XKB_KEY_KP_Equal, 187},
    {XKB_KEY_KP_Separator, 108},
    {XKB_KEY_Clear, 12},
    {XKB_KEY_Menu, 93},
}};

// Decides only when the table gets loaded. Once it is, compose() feeds it every symbol, so a
// sequence's later keys need not pass this test.
bool startsComposing(std::uint32_t sym) {
  return sym == XKB_KEY_Multi_key || (sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_longsolidusoverlay);
}

// The locale whose compose sequences apply: the user's, else the usual UTF-8 one.
const char* composeLocale() {
  // The first variable that is set and not empty wins, in the order POSIX gives them: with LC_ALL
  // empty and LANG=de_DE.UTF-8 the result is de_DE.UTF-8. The pointer may lead into the
  // environment, so it is for immediate use.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* v = std::getenv(name); v && *v) {
      const std::string_view locale(v);
      return locale == "C" || locale == "POSIX" ? "C.UTF-8" : v;
    }
  return "C.UTF-8";
}

}  // namespace

// Both cases of a letter give one code: c and C are each 2 past the start of their range, so both
// become VK_A + 2. This needs the VK letters, digits and function keys to be consecutive. 0 means
// that the symbol has no code.
int virtualKeyOfSym(std::uint32_t sym) {
  if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return rt::VK_A + static_cast<int>(sym - XKB_KEY_a);
  if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return rt::VK_A + static_cast<int>(sym - XKB_KEY_A);
  if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return rt::VK_0 + static_cast<int>(sym - XKB_KEY_0);
  if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return rt::VK_F1 + static_cast<int>(sym - XKB_KEY_F1);
  for (const auto& k : kKeys)
    if (k.sym == sym) return k.vk;
  return 0;
}

Keyboard::Keyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

std::optional<Keyboard> Keyboard::fromNames(const std::string& layout, const std::string& variant) {
  Keyboard k;
  // A null rules, model or options field lets xkbcommon take its default.
  const xkb_rule_names names{nullptr, nullptr, layout.c_str(), variant.c_str(), nullptr};
  xkb_keymap* keymap =
      k.context_ ? xkb_keymap_new_from_names(k.context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (!keymap) return std::nullopt;
  k.replace(keymap, xkb_state_new(keymap));
  // Moving k into the result empties its pointers, so its destructor releases nothing that the
  // caller now holds.
  return k;
}

Keyboard::~Keyboard() {
  release();
  if (context_) xkb_context_unref(context_);
}

// The assignment releases whatever the members hold, so they must start out null.
Keyboard::Keyboard(Keyboard&& other) noexcept { *this = std::move(other); }

Keyboard& Keyboard::operator=(Keyboard&& other) noexcept {
  if (this == &other) return *this;
  release();
  if (context_) xkb_context_unref(context_);
  context_ = std::exchange(other.context_, nullptr);
  keymap_ = std::exchange(other.keymap_, nullptr);
  state_ = std::exchange(other.state_, nullptr);
  composeTable_ = std::exchange(other.composeTable_, nullptr);
  compose_ = std::exchange(other.compose_, nullptr);
  composeTried_ = std::exchange(other.composeTried_, false);
  return *this;
}

// Leaves the context alone; the destructor and the assignment drop it themselves. The nulls make a
// second call harmless.
void Keyboard::release() {
  if (compose_) xkb_compose_state_unref(compose_);
  if (composeTable_) xkb_compose_table_unref(composeTable_);
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  compose_ = nullptr;
  composeTable_ = nullptr;
  state_ = nullptr;
  keymap_ = nullptr;
}

// Takes over the caller's references to both objects. A half-typed compose sequence is dropped
// with the old keymap.
void Keyboard::replace(xkb_keymap* keymap, xkb_state* state) {
  // The compose table belongs to the locale, not the keymap: it stays.
  if (compose_) xkb_compose_state_reset(compose_);
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
}

void Keyboard::setState(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t baseGroup,
                        std::uint32_t latchedGroup, std::uint32_t lockedGroup) {
  // This overwrites all the masks at once, so key presses must not also be fed into the same
  // state.
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, baseGroup, latchedGroup, lockedGroup);
}

// A modifier at index 2 gives mask 4. A name the keymap lacks gives 0, which matches no state.
std::uint32_t Keyboard::modifierMask(const char* name) const {
  const xkb_mod_index_t i = keymap_ ? xkb_keymap_mod_get_index(keymap_, name) : XKB_MOD_INVALID;
  return i == XKB_MOD_INVALID ? 0 : 1u << i;
}

rt::Modifiers Keyboard::modifiers() const {
  if (!state_) return {};
  // Effective covers held, latched and locked modifiers. The call returns -1 for an unknown name,
  // hence the comparison with 0.
  auto on = [&](const char* name) { return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0; };
  return {on(XKB_MOD_NAME_SHIFT), on(XKB_MOD_NAME_CTRL), on(XKB_MOD_NAME_ALT)};
}

bool Keyboard::repeats(std::uint32_t keycode) const { return keymap_ && xkb_keymap_key_repeats(keymap_, keycode); }

// Empty both for a key swallowed by a compose sequence and for one with neither code nor text,
// such as Shift alone.
std::optional<rt::KeyInput> Keyboard::press(std::uint32_t keycode) {
  if (!state_) return std::nullopt;
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_, keycode);
  std::string text;
  if (!compose(sym, text)) return std::nullopt;
  // The key's code follows its place in the layout (a German Z key is Z), and the
  // unshifted symbol where the shifted one has none (Shift+1 is still the 1 key).
  int vk = virtualKeyOfSym(sym);
  if (!vk) {
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    const xkb_keysym_t* base = nullptr;
    // Level 0 is the unshifted one. For Shift+1 on a US layout the symbol is exclam, which has no
    // code; level 0 holds 1, giving VK_0 + 1.
    if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &base) > 0) vk = virtualKeyOfSym(base[0]);
  }
  // Composed text takes precedence: after a dead acute, the E key keeps its own code but its text
  // is é.
  if (text.empty()) text = typedText(keycode);
  if (vk == 0 && text.empty()) return std::nullopt;
  return rt::KeyInput{vk, text, modifiers()};
}

// Without a state, only the key code and the direction are filled in.
rt::KeyStroke Keyboard::stroke(std::uint32_t keycode, bool pressed) const {
  rt::KeyStroke k;
  k.pressed = pressed;
  k.keycode = keycode;
  if (!state_) return k;
  k.keysym = xkb_state_key_get_one_sym(state_, keycode);
  k.text = typedText(keycode);
  // A key that types nothing is told by its name, as toolkits tell it to a screen reader.
  if (k.text.empty() || k.text == " ") {
    std::array<char, 64> name{};
    if (xkb_keysym_get_name(k.keysym, name.data(), name.size()) > 0) k.text = name.data();
  }
  return k;
}

std::string Keyboard::typedText(std::uint32_t keycode) const {
  std::array<char, 64> buf{};
  const int n = xkb_state_key_get_utf8(state_, keycode, buf.data(), buf.size());
  // A length that reaches the buffer's size means the text was cut, perhaps inside a UTF-8
  // character, so none of it is used.
  if (n <= 0 || n >= static_cast<int>(buf.size())) return "";
  const auto first = static_cast<unsigned char>(buf[0]);
  // Control characters are not text: Ctrl+C yields byte 3 here, and press() then reports the C key
  // with empty text and the Ctrl modifier.
  if (first < 0x20 || first == 0x7f) return "";
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

// False means the key was swallowed by a sequence. True lets press() go on, with `text` filled
// only if this key completed one.
bool Keyboard::compose(std::uint32_t sym, std::string& text) {
  if (!compose_) {
    // The table is read from disk when a first sequence starts, not at start-up.
    if (!startsComposing(sym) || composeTried_) return true;
    // Set before loading, so a locale without a table is not searched for again at each dead key.
    composeTried_ = true;
    composeTable_ = xkb_compose_table_new_from_locale(context_, composeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (!composeTable_) return true;
    compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
    if (!compose_) return true;
  }
  // Modifier keys are ignored by the feed, so pressing Shift for a capital does not break a
  // sequence.
  if (xkb_compose_state_feed(compose_, sym) != XKB_COMPOSE_FEED_ACCEPTED) return true;
  switch (xkb_compose_state_get_status(compose_)) {
    case XKB_COMPOSE_COMPOSING: return false;
    // The key that breaks a sequence is swallowed along with it.
    case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(compose_); return false;
    case XKB_COMPOSE_COMPOSED: {
      std::array<char, 64> buf{};
      const int n = xkb_compose_state_get_utf8(compose_, buf.data(), buf.size());
      // If this leaves `text` empty, press() falls back to the key's own text.
      if (n > 0 && n < static_cast<int>(buf.size())) text.assign(buf.data(), static_cast<std::size_t>(n));
      xkb_compose_state_reset(compose_);
      return true;
    }
    case XKB_COMPOSE_NOTHING: return true;
  }
  return true;
}

}  // namespace host
