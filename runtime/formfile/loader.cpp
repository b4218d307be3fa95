#include "runtime/formfile/loader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "runtime/error.h"
#include "runtime/formfile/form_reader.h"
#include "runtime/formfile/json_tree.h"

namespace rt {

namespace {

constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

std::string tooLarge(std::string_view label) {
  return std::string(label) + ": file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
}

// "label:line:column" of a byte offset; both count from 1, columns in bytes.
std::string place(std::string_view label, std::string_view text, std::size_t at) {
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return std::string(label) + ":" + std::to_string(line) + ":" + std::to_string(at - lineStart + 1);
}

}  // namespace

void loadFormFile(Form& form, const std::filesystem::path& path) {
  const std::string label = path.filename().string();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(label + ": cannot open " + path.string() + ": " + std::strerror(errno));
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxFileBytes) throw Error(tooLarge(label));
  // One byte more than expected, so a file that grew since is still caught by the limit.
  std::string text(static_cast<std::size_t>(ec ? kMaxFileBytes : size) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) throw Error(label + ": cannot read " + path.string());
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxFileBytes) throw Error(tooLarge(label));
  loadFormText(form, text, label, path.parent_path());
}

void loadFormText(Form& form, std::string_view text, std::string_view label, const std::filesystem::path&) {
  if (text.size() > kMaxFileBytes) throw Error(tooLarge(label));
  try {
    formfile::readForm(form, formfile::parseJson(text));
  } catch (const formfile::SourceError& e) {
    throw Error(place(label, text, e.at) + ": " + e.message);
  }
}

}  // namespace rt
