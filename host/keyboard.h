#pragma once
// The keyboard as the runtime sees it: key codes turned, through the keyboard's layout,
// into virtual-key codes and the text a key types, dead keys and compose sequences
// included. Knows nothing of the X connection: the host feeds it the server's keymap and
// modifier state, the tests a keymap by layout name.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/event.h"
#include "runtime/runtime.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace host {

class Keyboard {
 public:
  // A keyboard without a keymap yet: it has no keys.
  Keyboard();
  // The keymap of a layout ("us", "de") and variant, compiled from the system's
  // keyboard descriptions; nullptr when there is no such layout.
  static std::optional<Keyboard> fromNames(const std::string& layout, const std::string& variant = "");
  ~Keyboard();
  Keyboard(Keyboard&& other) noexcept;
  Keyboard& operator=(Keyboard&& other) noexcept;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // What keymaps for this keyboard are made in.
  xkb_context* context() const { return context_; }
  // Takes `keymap` and its state (the first, or the user changed the layout); an
  // unfinished compose sequence goes with the old one.
  void replace(xkb_keymap* keymap, xkb_state* state);
  // The modifier and layout-group state as the server reports it.
  void setState(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t baseGroup,
                std::uint32_t latchedGroup, std::uint32_t lockedGroup);
  // The mask of a named modifier (XKB_MOD_NAME_SHIFT...) in this keymap, for setState.
  std::uint32_t modifierMask(const char* name) const;

  // What a press of `keycode` means to the forms; nullopt for a key they never see (a
  // modifier alone, a dead key or a key inside an unfinished compose sequence).
  std::optional<rt::KeyInput> press(std::uint32_t keycode);
  // `keycode` going down or up as assistive technology hears it, with the layout's
  // keysym; the caller fills in the state and time it came with.
  rt::KeyStroke stroke(std::uint32_t keycode, bool pressed) const;
  rt::Modifiers modifiers() const;
  // Whether a held `keycode` repeats in this keymap (letters do, Shift does not).
  bool repeats(std::uint32_t keycode) const;

 private:
  // The text of the key for a keysym the compose state did not take; "" for control
  // characters (Return, Tab, Ctrl+letter), which the forms get as keys.
  std::string typedText(std::uint32_t keycode) const;
  // Feeds `sym` to the compose state, made when the first dead or compose key comes;
  // false while a sequence is unfinished or was just cancelled.
  bool compose(std::uint32_t sym, std::string& text);
  void release();

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  xkb_compose_table* composeTable_ = nullptr;
  xkb_compose_state* compose_ = nullptr;
  bool composeTried_ = false;
};

// The virtual-key code of a keysym; 0 for keysyms the forms have no code for.
int virtualKeyOfSym(std::uint32_t sym);

}  // namespace host
