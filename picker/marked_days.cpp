/*
 * Keeps one text per marked day and lets in only bounded, well-formed UTF-8: mark asks refusal,
 * which checks the length before it scans the bytes.
 */
#include "picker/marked_days.h"

#include <stdexcept>

namespace picker {
namespace {

// Whether `text` is well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF.
bool wellFormed(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // Checked before the continuation bytes are read, so a sequence cut off at the end is refused
    // without reading past it.
    if (n == 0 || i + n > text.size()) return false;
    // Keeps the lead byte's payload: for C3 A9, 0xC3 & 0x1F is 3, and the loop makes 3 << 6 | 0x29
    // = 0xE9.
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = cp << 6 | (next & 0x3F);
    }
    // Indexed by sequence length; C0 80 decodes to 0, below 0x80, so it is overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::string MarkedDays::refusal(std::string_view text) {
  if (text.size() > MaxTextBytes)
    return "the text is longer than " + std::to_string(MaxTextBytes) + " bytes (" + std::to_string(text.size()) + ")";
  if (!wellFormed(text)) return "the text is not UTF-8";
  return {};
}

void MarkedDays::mark(rt::Date day, std::string text) {
  // Thrown before the map is touched: a refused text leaves the day as it was.
  if (std::string why = refusal(text); !why.empty()) throw std::invalid_argument(why);
  texts_.insert_or_assign(day, std::move(text));
}

const std::string* MarkedDays::textOf(rt::Date day) const {
  const auto it = texts_.find(day);
  return it == texts_.end() ? nullptr : &it->second;
}

}  // namespace picker
