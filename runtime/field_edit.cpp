#include "runtime/field_edit.h"

#include <algorithm>

#include "runtime/constants.h"
#include "runtime/utf8.h"

namespace rt {
namespace {

// Back to the first byte of the character that holds byte `i`.
std::size_t charStart(std::string_view text, std::size_t i) {
  while (i > 0 && continuationByte(text[i])) --i;
  return i;
}

// Just past the character that starts at byte `i`.
std::size_t charEnd(std::string_view text, std::size_t i) {
  if (i < text.size()) ++i;
  while (i < text.size() && continuationByte(text[i])) ++i;
  return i;
}

bool printable(const KeyInput& k) {
  return !k.text.empty() && !k.mods.ctrl && !k.mods.alt && static_cast<unsigned char>(k.text[0]) >= 0x20;
}

}  // namespace

std::optional<FieldText> editField(std::string_view text, std::size_t caret, const KeyInput& key,
                                   std::size_t maxBytes) {
  // Refused before the copy, so that keys typed into a full field cost nothing.
  if (printable(key) && key.text.size() > maxBytes - std::min(maxBytes, text.size())) return std::nullopt;
  FieldText out{std::string(text), std::min(caret, text.size())};
  std::size_t& at = out.caret;
  if (printable(key)) {
    out.text.insert(at, key.text);
    at += key.text.size();
  } else if (key.vk == VK_Backspace && at > 0) {
    std::size_t from = charStart(text, at - 1);
    out.text.erase(from, at - from);
    at = from;
  } else if (key.vk == VK_Delete && at < text.size()) {
    out.text.erase(at, charEnd(text, at) - at);
  } else if (key.vk == VK_Left && at > 0) {
    at = charStart(text, at - 1);
  } else if (key.vk == VK_Right) {
    at = charEnd(text, at);
  } else if (key.vk == VK_Home) {
    at = 0;
  } else if (key.vk == VK_End) {
    at = text.size();
  } else {
    return std::nullopt;
  }
  return out;
}

}  // namespace rt
