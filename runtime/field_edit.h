#pragma once
// What a key does to the text of a field and its caret, apart from any form: typing
// inserts at the caret; Backspace, Delete and the arrows step over whole UTF-8
// characters; Home and End jump to the ends.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/key_input.h"

namespace rt {

struct FieldText {
  std::string text;
  std::size_t caret = 0;  // byte offset, at the start of a character
  friend bool operator==(const FieldText&, const FieldText&) = default;
};

// The field after `key`, or nullopt when the key does not edit a field (so it means
// nothing to it, or it has nothing to remove or pass over), or would type past
// `maxBytes`: a full field takes no more. A caret past the end counts as at the end.
std::optional<FieldText> editField(std::string_view text, std::size_t caret, const KeyInput& key,
                                   std::size_t maxBytes = std::string::npos);

}  // namespace rt
