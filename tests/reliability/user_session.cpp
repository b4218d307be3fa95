/*
 * Runs the demo with an input source that checks the effect of one script line before it performs
 * the next. The runtime's loops pull lines from CheckedInput, which takes the given ones first,
 * then those of the random user, then the closing ones. A failed check is thrown as Broken through
 * whatever loops are running, and UserSession::run() turns it and other exceptions into a
 * SessionResult. shrink() replays ever smaller sets of lines in fresh sessions, and asScript()
 * writes a set out as a script.
 */
#include "user_session.h"

#include <exception>
#include <variant>

#include "demo/library.h"
#include "help/library.h"
#include "picker/library.h"
#include "random_user.h"
#include "render/renderer.h"
#include "runtime/constants.h"
#include "runtime/screen.h"
#include "runtime/script/player.h"
#include "runtime/script/script.h"
#include "runtime/script/session.h"

namespace reliability {
namespace {

// Unwinds every loop, past the forms' own error handling, once a check has failed.
struct Broken {
  // The struct has no std::exception base, so a handler for std::exception does not stop it on its
  // way to run().
  Violation violation;
};

// What the checks need to know of a line before it runs.
struct LineKind {
  bool typing = false;
  bool returnKey = false;
  long waitedMs = 0;
};

// Typing means text without Ctrl or Alt, or Backspace or Delete: "A" counts, "Ctrl+A" does not.
// For a typed text the flags add up over its characters. Actions other than keys, text and waits
// leave the defaults.
LineKind kindOf(const rt::script::Step& step) {
  LineKind kind;
  auto see = [&](const rt::KeyInput& k) {
    kind.typing =
        kind.typing || (!k.text.empty() && !k.mods.ctrl && !k.mods.alt) || k.vk == rt::VK_Back || k.vk == rt::VK_Delete;
    kind.returnKey = kind.returnKey || k.vk == rt::VK_Return;
  };
  if (const auto* key = std::get_if<rt::script::PressKey>(&step.action)) {
    see(key->key);
  } else if (const auto* typed = std::get_if<rt::script::TypeText>(&step.action)) {
    // The loop has no step of its own: keyForCharacter() moves `at` past the character it reads.
    for (std::size_t at = 0; at < typed->text.size();) see(rt::script::keyForCharacter(typed->text, at));
  } else if (const auto* wait = std::get_if<rt::script::AdvanceClock>(&step.action)) {
    kind.waitedMs = static_cast<long>(wait->ms);
  }
  return kind;
}

// The user: each time a loop of the runtime wants input, checks what the last line did,
// then performs the next line, exactly as `calshow --script` would.
class CheckedInput final : public rt::InputSource {
 public:
  // Keeps references to the lines, options and result, so these must outlive the run.
  CheckedInput(const std::vector<std::string>& lines, RandomUser* user, const RunOptions& options,
               SessionResult& result)
      : lines_(lines), user_(user), options_(options), result_(result) {}

  bool deliverNext(rt::Runtime& runtime) override {
    // On the first call last_ still has its defaults, so the freshly opened demo is checked before
    // any line. The last line is checked too, by the call that then finds nothing left and returns
    // false.
    if (auto v = checks_.after(runtime, last_)) throw Broken{*v};
    std::string line;
    if (next_ < lines_.size()) {
      line = lines_[next_++];
    } else if (user_ && made_ < options_.randomLines) {
      line = user_->next(runtime);
      ++made_;
    } else if (closed_ < options_.closing.size()) {
      line = options_.closing[closed_++];
    } else {
      return false;
    }
    perform(runtime, line);
    return true;
  }

 private:
  void perform(rt::Runtime& runtime, const std::string& line) {
    // Parsing comes before the bookkeeping, so a line that throws here is neither kept nor
    // counted.
    std::vector<rt::script::Step> steps = rt::script::parseScript(line, {});
    if (options_.keepLines) result_.lines.push_back(line);
    ++result_.performed;
    // `every` may be 0, which must be ruled out before the remainder is taken.
    if (options_.every && options_.progress && result_.performed % options_.every == 0)
      options_.progress(result_.performed, runtime);
    if (steps.empty()) return;
    const LineKind kind = kindOf(steps.front());
    // Stored before the line is performed, because the line may start a loop that calls
    // deliverNext() again before the player returns.
    last_ = checks_.before(runtime, kind.typing, kind.returnKey, kind.waitedMs);
    rt::script::Player player(std::move(steps), hooks_);
    player.deliverNext(runtime);
  }

  const std::vector<std::string>& lines_;
  RandomUser* user_;
  const RunOptions& options_;
  SessionResult& result_;
  Checks checks_;
  InputInfo last_;
  rt::SessionHooks hooks_;
  std::size_t next_ = 0;
  std::size_t made_ = 0;
  std::size_t closed_ = 0;
};

// Clears the runtime's input source on every way out.
struct InputGuard {
  // The input source is a local of run(), while the runtime lives on in the session and would keep
  // a dangling pointer. Declared after the source, the guard goes first.
  rt::Runtime& runtime;
  ~InputGuard() { runtime.setInput(nullptr); }
};

// A mouse never sends a second press of a button before its release.
bool pressesPairUp(const std::vector<std::string>& lines) {
  // shrink() can cut an "up" from between two presses, and this rejects the result without running
  // it. For example "down", "wait 5", "down" is refused, while a release with nothing held passes.
  bool left = false, right = false;
  for (const auto& line : lines) {
    bool& held = line.ends_with("right") ? right : left;
    if (line == "down" || line == "down right") {
      if (held) return false;
      held = true;
    } else if (line == "up" || line == "up right") {
      held = false;
    }
  }
  return true;
}

}  // namespace

SessionSetup setupForSeed(std::uint64_t seed, std::filesystem::path formsDir) {
  const std::vector<rt::Date> todays{
      rt::Date::fromYmd(2024, 3, 15), rt::Date::fromYmd(1, 1, 1),     rt::Date::fromYmd(9999, 12, 31),
      rt::Date::fromYmd(1996, 2, 29), rt::Date::fromYmd(2000, 1, 31), rt::Date::fromYmd(1994, 10, 1),
  };
  SessionSetup setup;
  setup.formsDir = std::move(formsDir);
  // Seed 1 takes index 1, the first day of year 1, and seed 8 takes 8 % 6 = 2, the last day of
  // 9999. Six seeds in a row cover the whole list.
  setup.today = todays[seed % todays.size()];
  return setup;
}

UserSession::UserSession(const SessionSetup& setup) {
  if (setup.paint) {
    screen_ = std::make_unique<render::Renderer>();
    // The runtime gets a plain pointer. The session owns the renderer and declares it before the
    // runtime, so it is destroyed after it.
    runtime_.setScreen(screen_.get());
  }
  runtime_.setWorkingDirectory(setup.formsDir);
  runtime_.setToday(setup.today);
  picker::registerLibrary(runtime_);
  help::registerLibrary(runtime_);
  demo::registerLibrary(runtime_);
  runtime_.open("Calshow");  // as calshow starts
}

// Defined here, where runtime/screen.h is included, so that the unique_ptr deletes a complete
// type.
UserSession::~UserSession() = default;

SessionResult UserSession::run(const std::vector<std::string>& lines, RandomUser* user, const RunOptions& options) {
  SessionResult result;
  CheckedInput input(lines, user, options, result);
  runtime_.setInput(&input);
  InputGuard guard{runtime_};
  // The std::exception handler must stay last: it turns what the others did not take into a
  // violation named "exception". SessionEnded is an ordinary end and adds nothing to the result.
  try {
    runtime_.run();
  } catch (const rt::SessionEnded&) {
  } catch (const Broken& b) {
    result.violation = b.violation;
  } catch (const rt::script::ScriptError& e) {
    result.unperformable = "line " + std::to_string(result.performed) + ": " + e.reason;
  } catch (const std::exception& e) {
    result.violation = Violation{"exception", e.what()};
  }
  return result;
}

std::vector<std::string> shrink(const SessionSetup& setup, std::vector<std::string> lines, const std::string& rule) {
  auto stillFails = [&](const std::vector<std::string>& candidate) {
    if (!pressesPairUp(candidate)) return false;
    UserSession session(setup);
    SessionResult r = session.run(candidate, nullptr, {});
    // The rule must be the same one, or the search could drift to a different failure.
    return r.violation && r.violation->rule == rule;
  };
  // Delete chunks, halving their size down to single lines, while the failure stays.
  for (std::size_t chunk = lines.size() / 2; chunk >= 1; chunk /= 2) {
    // Each chunk size is swept again until a sweep removes nothing, since one removal can make an
    // earlier chunk needless.
    bool removed = true;
    while (removed) {
      removed = false;
      for (std::size_t at = 0; at < lines.size();) {
        // The candidate is everything before `at` and everything after the chunk. With 9 lines and
        // chunks of 4, the last chunk starts at 8 and its end, 12, is cut back to 9.
        std::vector<std::string> candidate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(at));
        candidate.insert(candidate.end(),
                         lines.begin() + static_cast<std::ptrdiff_t>(std::min(at + chunk, lines.size())), lines.end());
        if (stillFails(candidate)) {
          // `at` stays put, because the lines after the removed chunk have moved up to it.
          lines = std::move(candidate);
          removed = true;
        } else {
          at += chunk;
        }
      }
    }
  }
  return lines;
}

std::string asScript(const SessionSetup& setup, const std::vector<std::string>& lines, const std::string& comment) {
  // The date goes in because the failure may depend on it. `comment` has to be a single line, as
  // just its start gets the "#".
  std::string script = "# " + comment + "\n# calshow --headless --script THIS_FILE\ntoday " + setup.today.text() + "\n";
  for (const auto& line : lines) script += line + "\n";
  return script;
}

}  // namespace reliability
