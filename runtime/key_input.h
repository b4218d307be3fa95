#pragma once
// One key as the input source gives it: its virtual-key code, what it types and the
// modifiers held.

#include <string>

#include "runtime/event.h"

namespace rt {

struct KeyInput {
  int vk = 0;
  std::string text;  // what the key types, UTF-8
  Modifiers mods;
};

}  // namespace rt
