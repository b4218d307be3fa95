#pragma once
// Characters of UTF-8 text, where bytes are not what counts: the caret steps and menu
// widths.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace rt {

// A byte that continues a character rather than starting one.
inline bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The characters (code points) of `text`.
inline std::size_t characterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !continuationByte(c); }));
}

}  // namespace rt
