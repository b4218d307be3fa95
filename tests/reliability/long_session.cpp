// A long session: a million random inputs against the demo, headless, with the checks of
// the random user after every one. Prints the resident memory as the session goes and
// fails when it keeps growing once warm, or when a timer is still armed at the end with
// no button held.
//
//   reliability_long_session [LINES [SEED]]     (defaults: 1000000 lines, seed 1)
//
// Not part of the default test run (it takes minutes): `ctest -C Long -L long`.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "random_user.h"
#include "runtime/form.h"
#include "runtime/runtime.h"
#include "user_session.h"

namespace {

// Memory is measured once the session is warm: every form has been opened, every menu
// and text has been laid out at least once.
constexpr std::size_t WarmAfter = 100000;
constexpr std::size_t Every = 50000;
// Growth allowed from warm to the end: the allocator keeps some slack of its own.
constexpr double AllowedGrowthMb = 4.0;

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::size_t objectsIn(const rt::Object& o) {
  std::size_t n = 1;
  for (const auto& c : o.children()) n += objectsIn(*c);
  return n;
}

}  // namespace

// Under AddressSanitizer, freed memory waits in a quarantine (256 MB) before it is used
// again, which the resident memory would show as growth; without the quarantine what
// grows is what the session holds, and the check means the same as in a plain build.
#if defined(__SANITIZE_ADDRESS__)
#define DP_LONG_SESSION_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DP_LONG_SESSION_ASAN 1
#endif
#endif
#ifdef DP_LONG_SESSION_ASAN
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"; }
#endif

int main(int argc, char** argv) {
  const std::size_t lines = argc > 1 ? std::stoull(argv[1]) : 1000000;
  const std::uint64_t seed = argc > 2 ? std::stoull(argv[2]) : 1;
  const reliability::SessionSetup setup = reliability::setupForSeed(seed, DP_FORMS_DIR);

  std::printf("%10s %10s %6s %8s\n", "lines", "RSS (MB)", "forms", "objects");
  double warm = 0, last = 0, peak = 0;
  reliability::RunOptions options;
  options.randomLines = lines;
  // Let go of everything and let time pass: no timer may be left armed after that.
  options.closing = {"up", "up right", "wait 1000"};
  options.keepLines = false;
  options.every = Every;
  options.progress = [&](std::size_t done, const rt::Runtime& runtime) {
    last = residentMb();
    if (done >= WarmAfter) peak = std::max(peak, last);
    if (done == WarmAfter) warm = last;
    std::size_t objects = 0;
    for (rt::Form* f : runtime.forms()) objects += objectsIn(f->root());
    std::printf("%10zu %10.1f %6zu %8zu\n", done, last, runtime.forms().size(), objects);
    std::fflush(stdout);
  };

  reliability::RandomUser user(seed);
  reliability::UserSession session(setup);
  const reliability::SessionResult result = session.run({}, &user, options);
  const bool timersLeft = session.runtime().nextTimerDue().has_value();

  int status = 0;
  if (result.violation) {
    std::printf(
        "seed %llu, line %zu: %s: %s\n(reliability_tests with RELIABILITY_SEED=%llu RELIABILITY_LINES=%zu "
        "shrinks it to a script)\n",
        static_cast<unsigned long long>(seed), result.performed, result.violation->rule.c_str(),
        result.violation->detail.c_str(), static_cast<unsigned long long>(seed), result.performed);
    status = 1;
  }
  if (result.unperformable) {
    std::printf("a line could not be performed: %s\n", result.unperformable->c_str());
    status = 1;
  }
  if (timersLeft) {
    std::printf("a timer is still armed after the session let go of every button and waited\n");
    status = 1;
  }
  if (lines >= WarmAfter + Every) {
    std::printf("memory: %.1f MB when warm, %.1f MB at the end, %.1f MB at the most (allowed growth %.1f MB)\n", warm,
                last, peak, AllowedGrowthMb);
    if (peak - warm > AllowedGrowthMb) {
      std::printf("memory grows: %.1f MB more than when warm\n", peak - warm);
      status = 1;
    }
  }
  std::printf("%s after %zu lines\n", status == 0 ? "ok" : "FAILED", result.performed);
  return status;
}
