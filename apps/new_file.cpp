#include "apps/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/error.h"

namespace apps {
namespace {

// Enough for a person who runs the program again and again in one directory; past it
// something is wrong, and the directory wants a look rather than another name.
constexpr int MaxNumberedNames = 999;

std::filesystem::path numbered(const std::filesystem::path& wanted, int n) {
  if (n == 0) return wanted;
  std::filesystem::path name = wanted;
  name.replace_filename(wanted.stem().string() + "-" + std::to_string(n) + wanted.extension().string());
  return name;
}

}  // namespace

NewFile NewFile::create(const std::filesystem::path& wanted) {
  for (int n = 0; n <= MaxNumberedNames; ++n) {
    const std::filesystem::path name = numbered(wanted, n);
    // O_EXCL fails on any name that exists, a dangling symbolic link included; O_NOFOLLOW
    // says the same again for systems where a link could be followed.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return NewFile(name, fd);
    if (errno != EEXIST) throw rt::Error(name.string() + ": cannot create the file: " + std::strerror(errno));
  }
  throw rt::Error(wanted.string() + ": cannot create the file: it and " + numbered(wanted, 1).string() + " to " +
                  numbered(wanted, MaxNumberedNames).string() + " exist already");
}

NewFile::NewFile(NewFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_), kept_(other.kept_) {
  other.fd_ = -1;
  other.kept_ = true;
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!kept_) ::unlink(path_.c_str());
}

void NewFile::keep() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw rt::Error(path_.string() + ": cannot write the file: " + std::strerror(errno));
  kept_ = true;
}

}  // namespace apps
