#pragma once
// Where the lines of a text start, so that byte offsets read as line and column.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace rt::formfile {

class LineIndex {
 public:
  // Found with find (memchr), not byte by byte: every form file at start-up passes here.
  explicit LineIndex(std::string_view text) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
      starts_.push_back(at + 1);
  }
  // Both count from 1; columns in bytes.
  int lineOf(std::size_t at) const {
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin());
  }
  std::size_t columnOf(std::size_t at) const { return at - starts_[static_cast<std::size_t>(lineOf(at) - 1)] + 1; }

 private:
  std::vector<std::size_t> starts_{0};
};

}  // namespace rt::formfile
