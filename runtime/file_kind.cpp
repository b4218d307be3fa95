/*
 * Maps a file type to a noun phrase for a message; a regular file also gets the fallback, so the
 * result cannot tell whether a file is regular.
 */
#include "runtime/file_kind.h"

namespace rt {

std::string_view fileKind(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::directory: return "a directory";
    case std::filesystem::file_type::character: return "a character device";
    case std::filesystem::file_type::block: return "a block device";
    case std::filesystem::file_type::fifo: return "a FIFO";
    case std::filesystem::file_type::socket: return "a socket";
    default: return "not a regular file";
  }
}

}  // namespace rt
