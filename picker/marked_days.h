#pragma once
// The days a caller marks, each with a text: the grid draws them marked, the bubble shows
// the text, and a screen reader says it with the day.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "runtime/date.h"

namespace picker {

class MarkedDays {
 public:
  // A day's text is outside input (a script's file): it is bounded and must be UTF-8,
  // as the bubble and the accessibility bus take it.
  static constexpr std::size_t MaxTextBytes = std::size_t{64} * 1024;
  // Why `text` cannot be a day's text; empty when it can.
  static std::string refusal(std::string_view text);

  // Marks `day` with `text` (which may be empty: marked, with nothing to say); a day
  // marked before takes the new text. Throws std::invalid_argument with refusal().
  void mark(rt::Date day, std::string text);
  void unmark(rt::Date day) { texts_.erase(day); }
  void clear() { texts_.clear(); }

  // The text of a marked day; nullptr for a day not marked.
  const std::string* textOf(rt::Date day) const;
  bool empty() const { return texts_.empty(); }

 private:
  std::map<rt::Date, std::string> texts_;
};

}  // namespace picker
