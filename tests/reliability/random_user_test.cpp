// A random user thrown at the demo, the picker and the help form: after every input the
// promises in checks.h must hold. A failure is shrunk to the few lines that show it and
// printed as a session script, with the seed that found it.
//
// RELIABILITY_SEED=N and RELIABILITY_LINES=N run one seed for longer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "random_user.h"
#include "user_session.h"

namespace reliability {
namespace {

std::size_t fromEnvironment(const char* name, std::size_t otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? std::stoull(v) : otherwise;
}

class RandomUserTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomUserTest, NothingTheUserReliesOnBreaks) {
  const std::uint64_t seed = fromEnvironment("RELIABILITY_SEED", GetParam());
  const std::size_t lines = fromEnvironment("RELIABILITY_LINES", 3000);
  const SessionSetup setup = setupForSeed(seed, DP_FORMS_DIR);

  RandomUser user(seed);
  RunOptions options;
  options.randomLines = lines;
  const SessionResult result = UserSession(setup).run({}, &user, options);
  ASSERT_FALSE(result.unperformable) << "seed " << seed
                                     << ": the user made a line it cannot perform: " << *result.unperformable;
  if (!result.violation) return;
  const Violation& v = *result.violation;
  const std::vector<std::string> shortest = shrink(setup, result.lines, v.rule);
  ADD_FAILURE() << "seed " << seed << ", after " << result.performed << " lines: " << v.rule << ": " << v.detail
                << "\nThe shortest script that shows it (" << shortest.size() << " lines):\n"
                << asScript(setup, shortest, "seed " + std::to_string(seed) + ": " + v.rule + ": " + v.detail);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomUserTest, ::testing::Range<std::uint64_t>(1, 9));

}  // namespace
}  // namespace reliability
