#pragma once
// Runs calpick as a shell script would, capturing what it prints and its exit status.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace calpick_testing {

namespace fs = std::filesystem;

inline std::string quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// A scratch directory per test, gone afterwards.
class Scratch {
 public:
  Scratch()
      : dir_(fs::temp_directory_path() / ("calpick-" + std::to_string(::getpid()) + "-" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() { fs::remove_all(dir_); }
  fs::path operator/(const std::string& name) const { return dir_ / name; }
  fs::path write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

 private:
  fs::path dir_;
};

// Runs `command` in sh with calpick's stdout and stderr going to files in `scratch`;
// the command's last word is its status.
inline Outcome runShell(const Scratch& scratch, const std::string& command) {
  const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  const std::string full =
      "{ " + command + "\n} > " + quoted(out.string()) + " 2> " + quoted(err.string()) + "; echo $?";
  Outcome o;
  if (FILE* p = popen(full.c_str(), "r")) {
    char buf[32] = {};
    if (std::fgets(buf, sizeof buf, p)) o.status = std::atoi(buf);
    pclose(p);
  }
  o.out = readFile(out);
  o.err = readFile(err);
  return o;
}

inline std::string commandLine(const std::vector<std::string>& args) {
  std::string c = quoted(DP_CALPICK);
  for (const auto& a : args) c += " " + quoted(a);
  return c;
}

}  // namespace calpick_testing
