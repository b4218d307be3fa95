#pragma once
// The demo with its picker and help form, headless on the virtual clock, driven by
// session-script lines (given, or made up by a RandomUser as it goes) and checked after
// every line. A failure comes back with the lines that led to it, which shrink() cuts
// down to a short script that still shows it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks.h"
#include "runtime/clock.h"
#include "runtime/date.h"
#include "runtime/runtime.h"

namespace reliability {

class RandomUser;

struct SessionSetup {
  std::filesystem::path formsDir;  // Calshow.form, Calpick.form, Calhint.form
  rt::Date today = rt::Date::fromYmd(2024, 3, 15);
  // Paints every change, as headless calshow does: text heights then come from the
  // layout, and painting itself is exercised.
  bool paint = true;
};

// The set-up a seed runs with: today's date goes with the seed, so that seeds also try
// the picker and the short years at the ends of the years 1 to 9999.
SessionSetup setupForSeed(std::uint64_t seed, std::filesystem::path formsDir);

struct SessionResult {
  std::vector<std::string> lines;  // performed, oldest first (when kept)
  std::size_t performed = 0;
  std::optional<Violation> violation;        // broken by the last line performed
  std::optional<std::string> unperformable;  // a given line that could not be performed
};

struct RunOptions {
  std::size_t randomLines = 0;       // made up by the user once the given lines have run
  std::vector<std::string> closing;  // performed after the made-up lines
  bool keepLines = true;             // off for long runs, whose lines would fill memory
  // Called after every `every` lines with the count so far.
  std::size_t every = 0;
  std::function<void(std::size_t, const rt::Runtime&)> progress;
};

class UserSession {
 public:
  explicit UserSession(const SessionSetup& setup);
  ~UserSession();
  UserSession(const UserSession&) = delete;
  UserSession& operator=(const UserSession&) = delete;

  rt::Runtime& runtime() { return runtime_; }
  SessionResult run(const std::vector<std::string>& lines, RandomUser* user, const RunOptions& options);

 private:
  rt::VirtualClock clock_;
  std::unique_ptr<rt::Screen> screen_;
  rt::Runtime runtime_{clock_};
};

// The lines of `failing` without those the failure does not need: a session of the kept
// lines still breaks the same rule.
std::vector<std::string> shrink(const SessionSetup& setup, std::vector<std::string> lines, const std::string& rule);

// A script that calshow runs (`calshow --headless --script FILE`) to show the failure.
std::string asScript(const SessionSetup& setup, const std::vector<std::string>& lines, const std::string& comment);

}  // namespace reliability
