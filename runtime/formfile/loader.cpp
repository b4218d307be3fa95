/*
 * Takes a form file from disk to a filled Form and gives faults in its text a readable place.
 * loadFormFile reads the bytes under a size limit and passes them to loadFormText, which parses
 * them and has the tree read into the form. Faults arrive there as byte offsets, so the lines are
 * indexed before parsing and an offset becomes line and column when it is caught.
 */
#include "runtime/formfile/loader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "runtime/error.h"
#include "runtime/formfile/form_reader.h"
#include "runtime/formfile/json_tree.h"
#include "runtime/formfile/line_index.h"

namespace rt {

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t{16} * 1024 * 1024;

std::string tooLarge(std::string_view label) {
  return std::string(label) + ": file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
}

// "label:line:column" of a byte offset.
std::string place(std::string_view label, const formfile::LineIndex& lines, std::size_t at) {
  // In "{\n  x" the x at offset 4 gives 2:3.
  return std::string(label) + ":" + std::to_string(lines.lineOf(at)) + ":" + std::to_string(lines.columnOf(at));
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
  // Reaching the end before the buffer is full sets eofbit and failbit but not badbit, so only
  // bad() means failure and gcount() gives the true length.
  if (in.bad()) throw Error(label + ": cannot read " + path.string());
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxFileBytes) throw Error(tooLarge(label));
  loadFormText(form, text, label, path.parent_path());
}

void loadFormText(Form& form, std::string_view text, std::string_view label, const std::filesystem::path&) {
  if (text.size() > kMaxFileBytes) throw Error(tooLarge(label));
  const formfile::LineIndex lines(text);
  try {
    formfile::readForm(form, formfile::parseJson(text), lines);
  } catch (const formfile::SourceError& e) {
    throw Error(place(label, lines, e.at) + ": " + e.message);
  }
}

}  // namespace rt
