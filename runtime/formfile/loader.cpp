// Placeholder until the loader lands.
#include "runtime/formfile/loader.h"

#include "runtime/error.h"

namespace rt {
void loadFormFile(Form&, const std::filesystem::path& path) {
  throw Error(path.string() + ": form files cannot be read yet");
}
void loadFormText(Form&, std::string_view, std::string_view label, const std::filesystem::path&) {
  throw Error(std::string(label) + ": form files cannot be read yet");
}
}  // namespace rt
