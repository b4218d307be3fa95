#pragma once
// Automatic names for unnamed objects: "#", the kind and a number unique in the form
// ("#Box3"), numbered above every such name the file already uses.

#include <string>
#include <string_view>

#include "runtime/formfile/json_tree.h"
#include "runtime/object.h"

namespace rt::formfile {

class AutoNames {
 public:
  // Looks at every "name" in the document so that no automatic name repeats one of them.
  explicit AutoNames(const JsonNode& document);
  std::string next(Kind kind);

 private:
  long next_ = 1;
};

// The number of an automatic-looking name ("#box12" -> 12), or 0 when it is not one.
long autoNameNumber(std::string_view name);

}  // namespace rt::formfile
