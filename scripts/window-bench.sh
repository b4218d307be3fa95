#!/usr/bin/env bash
# Builds bench/window_bench in Release and runs it on an Xvfb of its own: calpick's and
# calshow's windows measured from outside through the X server, beside a GTK 3 calendar,
# a Qt 6 calendar and a bare Xlib client (docs/performance.md, "The window"). Medians of
# RUNS runs (default 5). scripts/bench.sh runs it last; CI runs it once, for the record.
#
#   scripts/window-bench.sh [RUNS]     BUILD_DIR=... overrides build/bench,
#                                      BEFORE=APPS_DIR adds another build's calpick and calshow
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
build="${BUILD_DIR:-build/bench}"

scripts/install-deps.sh bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDP_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target window_bench

# Not pinned to one core: the server, the program measured and the bench take turns, as
# on a desktop. No window manager, so that nothing but the program moves pixels.
echo "== window_bench"
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$fifo" > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; rm -f "$fifo"' EXIT
display=$(head -n 1 < "$fifo")
DISPLAY=":$display" "$build/bench/window_bench/window_bench" --runs "$runs" ${BEFORE:+--before "$BEFORE"}
