#pragma once
// What every executable shares: its command line, a headless run against the virtual
// clock (with a session script, or just a screenshot), and the interactive window.
//
//   --headless         no window: open the form, run what is pending, write what is asked
//   --script FILE      run a session script headless (- for standard input); the exit status is the session's
//   --forms DIR        where the program's form files are (default: the program's own)
//   --no-open          open no form first (a script can open its own)
//   --screenshot FILE  write a PNG of the application window at the end
//   --scale 2          paint at twice the size (1 or 2); in a window, the desktop's scale by default
//   --backend NAME     the window host, x11 or wayland (SOLVANE_BACKEND); by default Wayland where
//                      a compositor is, else X11
//   --dump FILE        write the whole state as JSON at the end
//   -h, --help         the usage, on standard output
//   --version          the program's name and the project's version
//   --verbose          say on stderr why optional parts (accessibility) are on or off, and
//                      why the window is at a lower scale than the desktop asks

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/backend.h"
#include "apps/options.h"
#include "host/desktop_rules.h"

namespace rt {
class Runtime;
}

namespace apps {

/// The exit status when a --dump or --screenshot file cannot be written, whatever the
/// session's status was.
inline constexpr int OutputNotWritten = 2;

/// What the command line asked for (apps::parseOptions reads it).
struct Options {
  /// --headless: no window, the virtual clock.
  bool headless = false;
  /// --script FILE: the session script that is the user.
  std::optional<std::filesystem::path> script;
  /// --forms DIR: where form files are read from.
  std::filesystem::path formsDir;
  /// False for --no-open: the program's form is not opened.
  bool open = true;
  /// --screenshot FILE: a PNG of the application window at the end.
  std::optional<std::filesystem::path> screenshot;
  std::optional<int> scale;  ///< unset: 1 headless, the desktop's in a window
  /// --backend x11|wayland; unset: SOLVANE_BACKEND's, else the one a desktop has.
  std::optional<Backend> backend;
  /// --dump FILE: the state as JSON at the end.
  std::optional<std::filesystem::path> dump;
  /// --help.
  bool help = false;
  /// --version.
  bool version = false;
  /// --verbose: say what was chosen (the window host, the scale).
  bool verbose = false;
};

/// One executable: its name (for messages and the default screenshot), the form it opens,
/// and the form libraries it registers.
struct Program {
  /// The executable's name, for messages and the default screenshot.
  std::string name;
  /// The form file it opens, without extension.
  std::string form;
  /// Registers the form libraries its forms name.
  std::function<void(rt::Runtime&)> registerLibraries;
  /// What the program does once its form is open, in place of running the event loop: a
  /// request that waits on a form. With a script the script is its user, and the lines
  /// it leaves run after it.
  std::function<void(rt::Runtime&)> request = nullptr;
  /// Set: in a window, each form shows in a borderless window of its own on the desktop
  /// (host::Desktop), over the display's usable area, with the pointer where it is; and
  /// without a display the program fails instead of writing a screenshot.
  std::optional<host::DesktopRules> desktop = std::nullopt;
  /// Forms a desktop program may show besides its own (calpick's help form): at the
  /// desktop's scale each must fit the usable area, else the program takes a lower scale.
  std::vector<std::string> alsoShows = {};
  /// The exit status when the program cannot run: a form that does not open, no display
  /// for a desktop program.
  int failureStatus = 1;
  /// What --help says after the usage line: what the program does, its exit statuses.
  std::string about = "";
  /// Whether Open looks for a form in Solvane's forms directory (solvaneFormsDir) after the
  /// working directory: a program with forms of its own finds the picker there. calshow
  /// and calpick, whose forms are Solvane's, take them all from the one directory.
  bool findsSolvaneForms = true;
};

/// The options every executable takes, reading into `o`.
std::vector<OptionSpec> commonOptions(Options& o);
/// Reads the command line: a program's `own` options and the common ones. The forms
/// directory is `defaultFormsDir` unless --forms is given; a script makes the run headless.
/// Throws std::invalid_argument with one line naming the word that is wrong.
Options parseOptions(const std::vector<std::string>& args, std::filesystem::path defaultFormsDir,
                     const std::vector<OptionSpec>& own = {});
/// Where Solvane's own form files (Calpick, Calhint, Calshow) are: installed beside the
/// app library (DATADIR/solvane/forms) when they are there, else in the build's forms
/// directory.
std::filesystem::path solvaneFormsDir();
/// What --help prints: the usage line, `about` (what the program does, its exit
/// statuses), and the list of `own` options, then the common ones.
std::string usage(const std::string& name, const std::string& about, const std::vector<OptionSpec>& own = {});
/// What --version prints: "calshow (solvane) 0.5.0".
std::string versionText(const std::string& name);

/// Runs the program and returns its exit status.
int run(const Program& program, const Options& options);
/// parseOptions and run, reporting a bad command line in one line (status 2), answering
// --help and --version. The working directory, where the program's forms are, is
/// `formsDir` unless --forms is given.
int launch(const Program& program, int argc, char** argv, std::filesystem::path formsDir);

}  // namespace apps
