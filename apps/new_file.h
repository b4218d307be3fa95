#pragma once
// A file made for output that nobody named (calshow's screenshot without a display): a
// file that did not exist, so that nothing of the user's is written over, and never
// reached through a symbolic link planted where it goes.

#include <filesystem>

namespace apps {

class NewFile {
 public:
  // Creates `wanted` ("calshow.png"), or when that name is taken (by a file, a directory,
  // a symbolic link), the first free one of "calshow-1.png" to "calshow-999.png". Throws
  // rt::Error naming `wanted` and the reason when none can be made.
  static NewFile create(const std::filesystem::path& wanted);

  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&&) = delete;
  // Removes the file unless it was kept: a run that failed leaves no empty or half file.
  ~NewFile();

  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  // The file is complete: closes it and leaves it. Throws rt::Error when the close reports
  // that what was written did not reach it.
  void keep();

 private:
  NewFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::filesystem::path path_;
  int fd_ = -1;
  bool kept_ = false;
};

}  // namespace apps
