// calshow's exit status and what it says on stderr, for each way a session can end and
// each way writing its --dump or --screenshot can end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string err;
};

class ExitStatus : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("apps-tests-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs calshow headless with `script` and `options`; stderr is kept, stdout dropped.
  Outcome run(const std::string& script, const std::string& options) {
    std::ofstream(dir_ / "s.script") << script;
    const fs::path err = dir_ / "stderr.txt";
    const std::string command = "cd '" + dir_.string() + "' && '" DP_CALSHOW "' --headless --script s.script " +
                                options + " > /dev/null 2> stderr.txt; echo $?";
    Outcome o;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[32] = {};
      if (std::fgets(buf, sizeof buf, p)) o.status = std::atoi(buf);
      pclose(p);
    }
    std::ifstream in(err);
    o.err.assign(std::istreambuf_iterator<char>(in), {});
    return o;
  }

  fs::path dir_;
};

struct Session {
  const char* name;
  const char* script;
  int status;
  const char* says;  // on stderr, before anything about the outputs
};

struct Output {
  const char* name;
  const char* options;
  bool written;
  const char* says;
};

// Every session outcome with every output outcome: a file that cannot be written makes
// the status 2 and is named with its reason, after whatever the session said.
TEST_F(ExitStatus, IsTheSessionsUnlessAnOutputCannotBeWritten) {
  const Session sessions[] = {
      {"ran", "wait 10\n", 0, ""},
      {"expect failed", "expect status Ready\n", 1, "line 1: expected status \"Ready\", got \"\"\n"},
      {"script error", "fly away\n", 2, "line 1: unknown action \"fly\"\n"},
      {"app too large", "app 0 0 491520 15\n", 2,
       "line 1: an application window of 491520x15 twips needs an image of 32768x23 pixels at scale 1; the largest "
       "is 16384 pixels a side and 67108864 in all\n"},
  };
  const Output outputs[] = {
      {"none", "", true, ""},
      {"dump written", "--dump state.json", true, ""},
      {"screenshot written", "--screenshot shot.png", true, ""},
      {"dump unwritable", "--dump /nonexistent/x.json", false,
       "calshow: /nonexistent/x.json: cannot write the state dump: No such file or directory\n"},
      {"screenshot unwritable", "--screenshot /nonexistent/x.png", false,
       "calshow: /nonexistent/x.png: cannot write the screenshot: error while writing to output stream\n"},
      // Both are tried, whichever fails.
      {"both unwritable", "--screenshot /nonexistent/x.png --dump /nonexistent/x.json", false,
       "calshow: /nonexistent/x.png: cannot write the screenshot: error while writing to output stream\n"
       "calshow: /nonexistent/x.json: cannot write the state dump: No such file or directory\n"},
      {"one of two unwritable", "--screenshot /nonexistent/x.png --dump state.json", false,
       "calshow: /nonexistent/x.png: cannot write the screenshot: error while writing to output stream\n"},
  };
  for (const Session& s : sessions)
    for (const Output& out : outputs) {
      SCOPED_TRACE(std::string(s.name) + " x " + out.name);
      fs::remove(dir_ / "state.json");
      const Outcome o = run(s.script, out.options);
      EXPECT_EQ(o.status, out.written ? s.status : 2);
      EXPECT_EQ(o.err, std::string(s.says) + out.says);
      if (std::string(out.options).find("state.json") != std::string::npos) {
        EXPECT_TRUE(fs::file_size(dir_ / "state.json") > 0);
      }
    }
}

}  // namespace
