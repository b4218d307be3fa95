#pragma once
// Helpers for tests: the queued user, objects built in code, keys as the host sends them.

#include <memory>
#include <string>

#include "runtime/queued_input.h"
#include "runtime/runtime.h"

namespace testing_support {

using rt::QueuedInput;

// Adds an object to `parent` in code, as a form file would.
inline rt::Object& addObject(rt::Object& parent, rt::Kind kind, std::string name, rt::Rect rect) {
  auto o = std::make_unique<rt::Object>(parent.form(), kind, std::move(name));
  o->setRect(rect);
  return parent.addChild(std::move(o));
}

// A key as the host would send it.
inline rt::KeyInput keyOf(int vk, bool shift = false, bool ctrl = false) {
  rt::KeyInput k;
  k.vk = vk;
  k.mods.shift = shift;
  k.mods.ctrl = ctrl;
  return k;
}

}  // namespace testing_support
