#pragma once
// The failure a runtime operation raises; form code catches it where a failure is expected.

#include <stdexcept>
#include <string>

namespace rt {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace rt
