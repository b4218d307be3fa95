#pragma once
// What kind of file a path is, in words, for refusing one that is not a regular file: a
// directory, a device or a pipe named where a file is read could be endless, or never end.

#include <filesystem>
#include <string_view>

namespace rt {

// "a directory", "a character device", "a FIFO" ...; "not a regular file" for any other.
std::string_view fileKind(std::filesystem::file_type type);

}  // namespace rt
