#!/usr/bin/env bash
# Runs the built suite again on other days, to catch a test that holds only on the day
# it runs: by default a last day of February in a leap year, and New Year's Eve a few
# seconds before midnight, so that the year turns while the suite runs. No rebuild:
# the default build must be there (scripts/test.sh makes it).
#   scripts/test-dates.sh ["YYYY-MM-DD HH:MM:SS"]...
set -euo pipefail
cd "$(dirname "$0")/.."
command -v faketime > /dev/null || { echo "faketime is not installed (scripts/install-deps.sh test)" >&2; exit 1; }
[ -f build/default/CTestTestfile.cmake ] || { echo "no build in build/default; run scripts/test.sh first" >&2; exit 1; }
[ $# -gt 0 ] || set -- "2028-02-29 12:00:00" "2027-12-31 23:59:50"
for start in "$@"; do
  echo "The suite from $start on:"
  # The clock ticks from the start for every process alike (DONT_RESET: a child goes on
  # from its parent's time). The X server, the window manager and weston keep the real
  # clock: on a faked one, the window manager lets Alt+F4 pass unheeded, and weston run
  # inside sway never shows a window.
  # The X fault tests are left out: they time the bounds on a stalled server, and a
  # deadline taken from the faked monotonic clock lies a year or more away for the kernel.
  # A test that fails is run once more: every process's clock goes through one lock of
  # libfaketime's, which slows the window tests under load, and a test that holds only
  # on some days fails on the same day twice.
  FAKETIME_DONT_RESET=1 FAKETIME_SKIP_CMDS=Xvfb,openbox,weston faketime -f "@$start" \
    ctest --preset default -j "$(nproc)" --output-on-failure --repeat until-pass:2 -E '^host[.]XFaults[.]'
done
