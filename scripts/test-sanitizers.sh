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
# Tests that open real windows under Xvfb (the X fault and screen tests too):
# libxkbcommon-x11 copies atom names with strndup from replies that hold no terminating
# NUL, which is correct for strndup but is reported by strict_string_checks, which reads
# on to a NUL. They run without that one check; everything else, leaks included, is
# checked as for the others.
windows='^e2e\.|^calpick\.CalpickWindow\.|^a11y\.|^host\.X(Faults|Screens)\.'

ctest --test-dir "$build" --output-on-failure -j "$jobs" -E "$windows" "$@"
ASAN_OPTIONS="${ASAN_OPTIONS/strict_string_checks=1/strict_string_checks=0}" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" -R "$windows" "$@"
