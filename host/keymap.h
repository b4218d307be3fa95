#pragma once
// SDL keys and modifier states as the runtime's virtual-key codes and modifiers.

#include <SDL.h>

#include "runtime/event.h"

namespace host {

// The virtual-key code of an SDL key; 0 for keys the forms never see (Shift alone...).
int virtualKey(SDL_Keycode key);
rt::Modifiers modifiers(Uint16 sdlMods);
// The key that types the first character of `text` (letters and digits), else 0.
int virtualKeyOfText(const char* text);

}  // namespace host
