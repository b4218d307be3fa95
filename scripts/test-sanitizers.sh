#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (preset "asan")
# and runs the whole test suite under them: any invalid access, leak or undefined
# behaviour fails the test that met it.
#
#   scripts/test-sanitizers.sh [CTEST ARGS...]     BUILD_DIR=... overrides build/asan
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-locales.sh
build="${BUILD_DIR:-build/asan}"
jobs="$(nproc)"

cmake --preset asan -B "$build"
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Leaks of system libraries that live until exit; the file says which and why.
export LSAN_OPTIONS="suppressions=$PWD/tests/reliability/lsan.supp:print_suppressions=0"
# Without a session bus, libdbus (loaded by SDL) forks to launch one; a fork while the
# sanitizer's allocator holds its lock hangs the child. Tests need no bus.
export DBUS_SESSION_BUS_ADDRESS="disabled:"

# Tests that open real windows (under Xvfb): SDL's renderer loads Mesa's software GL
# driver (swrast_dri.so) through GLX and unloads it at exit, so LeakSanitizer sees its
# one-off allocations (about 250 bytes) but can no longer name the library to suppress
# them by. They run with leak checks off; memory errors and undefined behaviour are
# still caught, and leaks of our own code are caught by the headless runs of the same
# programs in the first pass.
windows='^e2e\.|^calpick\.CalpickWindow\.'

ctest --test-dir "$build" --output-on-failure -j "$jobs" -E "$windows" "$@"
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" -R "$windows" "$@"
