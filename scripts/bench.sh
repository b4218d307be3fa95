#!/usr/bin/env bash
# Builds the benchmarks in Release (a build of their own) and runs each on one core: the
# picker's and the demo's steps with the paints they cause, the renderer's paints, at
# scale 1 and 2, and the executables' start-up to their first frame with the peak memory
# of the whole process; a form bound to a table of ten rows and of a million. Prints the
# median of REPETITIONS runs (default 5) of each. Then the windows on an Xvfb of their
# own, measured from outside through the X server beside a GTK 3 calendar, a Qt 6
# calendar and a bare Xlib client (bench/window_bench).
#
#   scripts/bench.sh [REPETITIONS]     BUILD_DIR=... overrides build/bench, CPU=... the core
#                                      BEFORE=APPS_DIR adds another build's windows
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions="${1:-5}"
build="${BUILD_DIR:-build/bench}"
cpu="${CPU:-0}"
benches=(picker_bench demo_bench render_bench text_bench startup_bench data_bench)

scripts/install-deps.sh bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDP_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target "${benches[@]}"

# One core, so that the figures do not depend on what else the machine runs on the others.
pin=()
if command -v taskset > /dev/null; then pin=(taskset -c "$cpu"); fi
for bench in "${benches[@]}"; do
  echo "== $bench"
  "${pin[@]}" "$build/bench/$bench" --benchmark_repetitions="$repetitions" \
    --benchmark_display_aggregates_only=true 2> /dev/null | grep -vE "_(mean|stddev|cv) "
done

# The same peak memory as startup_bench's peak_MB, as the system's own tool reports it.
if [ -x /usr/bin/time ]; then
  echo "== peak memory, /usr/bin/time -v"
  for app in calshow calpick; do
    # Headless, calpick ends with 1: nobody picked a date.
    kb=$( (/usr/bin/time -v "$build/apps/$app" --headless > /dev/null || true) 2>&1 |
      sed -n 's/.*Maximum resident set size (kbytes): //p')
    echo "$app --headless: $kb KB"
  done
fi

# The worst inputs calshow meets, each bounded by a limit (docs/errors.md#limits).
if [ -x /usr/bin/time ]; then
  cmake --build "$build" -j "$(nproc)" --target calshow > /dev/null
  echo "== worst cases, peak memory and time"
  scripts/worst-cases.sh "$build/apps"
fi

# The windows, from outside through an X server of their own.
BUILD_DIR="$build" scripts/window-bench.sh "$repetitions"
