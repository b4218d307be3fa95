#pragma once
// What every executable shares: its command line, a headless run against the virtual
// clock (with a session script, or just a screenshot), and the interactive window.
//
//   --headless         no window: open the form, run what is pending, write what is asked
//   --script FILE      run a session script headless; the exit status is the session's
//   --forms DIR        where the form files are (default: the build's forms directory)
//   --no-open          open no form first (a script can open its own)
//   --screenshot FILE  write a PNG of the application window at the end
//   --scale 2          paint at twice the size (1 or 2)
//   --dump FILE        write the whole state as JSON at the end

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Runtime;
}

namespace apps {

struct Options {
  bool headless = false;
  std::optional<std::filesystem::path> script;
  std::filesystem::path formsDir;
  bool open = true;
  std::optional<std::filesystem::path> screenshot;
  int scale = 1;
  std::optional<std::filesystem::path> dump;
};

// One executable: its name (for messages and the default screenshot), the form it opens,
// and the form libraries it registers.
struct Program {
  std::string name;
  std::string form;
  std::function<void(rt::Runtime&)> registerLibraries;
};

// Reads the command line; `defaultFormsDir` stands when --forms is not given. Throws
// std::invalid_argument with a message naming the option that is wrong.
Options parseOptions(const std::vector<std::string>& args, std::filesystem::path defaultFormsDir);
std::string usage(const std::string& name);

// Runs the program and returns its exit status.
int run(const Program& program, const Options& options);
// parseOptions and run, reporting a bad command line (status 2).
int launch(const Program& program, int argc, char** argv, std::filesystem::path defaultFormsDir);

}  // namespace apps
