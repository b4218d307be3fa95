/*
 * Turns SDL key codes, modifier bits and typed text into the runtime's own codes, with no state
 * kept between calls. A key code is tried against three contiguous ranges first and then looked up
 * in a table, while text takes a separate path that knows only letters and digits. Zero is the
 * shared answer for no code.
 */
#include "host/keymap.h"

#include <array>

#include "runtime/constants.h"

namespace host {
namespace {

struct KeyPair {
  SDL_Keycode sdl;
  int vk;
};

// Keys outside the letter, digit and function-key ranges, with the standard desktop
// codes: editing and movement, the keypad, and the punctuation keys of a US layout.
constexpr std::array<KeyPair, 42> kKeys{{
    {SDLK_BACKSPACE, rt::VK_Back},  {SDLK_TAB, rt::VK_Tab},     {SDLK_RETURN, rt::VK_Return},
    {SDLK_KP_ENTER, rt::VK_Return}, {SDLK_ESCAPE, rt::VK_Escape}, {SDLK_SPACE, rt::VK_Space},
    {SDLK_PAGEUP, rt::VK_Prior},    {SDLK_PAGEDOWN, rt::VK_Next}, {SDLK_END, rt::VK_End},
    {SDLK_HOME, rt::VK_Home},       {SDLK_LEFT, rt::VK_Left},   {SDLK_UP, rt::VK_Up},
    {SDLK_RIGHT, rt::VK_Right},     {SDLK_DOWN, rt::VK_Down},   {SDLK_DELETE, rt::VK_Delete},
    {SDLK_INSERT, 45},
    {SDLK_KP_0, 96}, {SDLK_KP_1, 97}, {SDLK_KP_2, 98}, {SDLK_KP_3, 99}, {SDLK_KP_4, 100},
    {SDLK_KP_5, 101}, {SDLK_KP_6, 102}, {SDLK_KP_7, 103}, {SDLK_KP_8, 104}, {SDLK_KP_9, 105},
    {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107}, {SDLK_KP_MINUS, 109}, {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DIVIDE, 111},
    {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187}, {SDLK_COMMA, 188}, {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190}, {SDLK_SLASH, 191}, {SDLK_BACKQUOTE, 192}, {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
}};

}  // namespace

int virtualKey(SDL_Keycode key) {
  // SDL names a letter key by its unshifted character, so SDLK_c gives VK_A + 2 with or without
  // Shift.
  if (key >= SDLK_a && key <= SDLK_z) return rt::VK_A + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return rt::VK_0 + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return rt::VK_F1 + (key - SDLK_F1);
  // Two SDL keys may share a code, as Return and the keypad's Enter do; for a repeated SDL key the
  // first row would win.
  for (const auto& k : kKeys)
    if (k.sdl == key) return k.vk;
  return 0;
}

rt::Modifiers modifiers(Uint16 m) {
  // Each mask covers the left and the right key, so either one sets the flag.
  return {(m & KMOD_SHIFT) != 0, (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0};
}

int virtualKeyOfText(const char* text) {
  // Empty text yields its terminator here and ends at 0, as does the lead byte of a multi-byte
  // character.
  char c = text[0];
  if (c >= 'a' && c <= 'z') return rt::VK_A + (c - 'a');
  if (c >= 'A' && c <= 'Z') return rt::VK_A + (c - 'A');
  if (c >= '0' && c <= '9') return rt::VK_0 + (c - '0');
  return 0;
}

}  // namespace host
