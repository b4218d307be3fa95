#pragma once
// The pixel-map pictures of a form file, by name, shared by every bitmap that shows them.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/formfile/fields.h"
#include "runtime/formfile/json_tree.h"
#include "runtime/style.h"

namespace rt::formfile {

inline constexpr int kMaxPictureSide = 4096;  // pixels

class PictureTable {
 public:
  // Reads the "pictures" object: name -> {"palette": {char: colour}, "rows": [...]}.
  void read(const JsonNode& pictures);
  // By name, without regard to case; nullptr when there is none.
  std::shared_ptr<const Picture> find(std::string_view name) const;

 private:
  std::map<std::string, std::shared_ptr<const Picture>> byName_;  // keys in lower case
};

// Lower case (ASCII), the key under which names are compared.
std::string foldCase(std::string_view name);

}  // namespace rt::formfile
