#!/usr/bin/env bash
# Builds bench/window_bench in Release and runs it on an Xvfb of its own: calpick's and
# calshow's windows measured from outside through the X server, beside a GTK 3 calendar,
# a Qt 6 calendar and a bare Xlib client (docs/performance.md, "The window"). Medians of
# RUNS runs (default 5). scripts/bench.sh runs it last; CI runs it once, for the record.
# With --wayland, the same on a headless sway instead, each program its native client.
#
#   scripts/window-bench.sh [--wayland] [RUNS]   BUILD_DIR=... overrides build/bench,
#                                    BEFORE=APPS_DIR adds another build's calpick and calshow
set -euo pipefail
cd "$(dirname "$0")/.."
wayland=""
if [ "${1:-}" = "--wayland" ]; then
  wayland=1
  shift
fi
runs="${1:-5}"
build="${BUILD_DIR:-build/bench}"

scripts/install-deps.sh bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDP_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target window_bench
bench=("$build/bench/window_bench/window_bench" --runs "$runs" ${BEFORE:+--before "$BEFORE"})

if [ -n "$wayland" ]; then
  # As tests/wayland runs it: headless, drawn by pixman, no input devices but the bench's
  # virtual ones; as a user of its own when we are root, since it refuses root. Windows
  # float at the size they ask for, as on the X server without a window manager. The
  # output composes up to 1000 times a second: at 60 every time would be in steps of 17 ms.
  echo "== window_bench on Wayland"
  dir=$(mktemp -d)
  chmod 755 "$dir"
  mkdir -m 700 "$dir/run"
  as=()
  if [ "$(id -u)" -eq 0 ]; then
    id -u solvane-sway > /dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin solvane-sway
    chown solvane-sway "$dir/run"
    as=(runuser -u solvane-sway --)
  fi
  printf '%s\n' "output HEADLESS-1 mode --custom 1024x768@1000Hz scale 1" "focus_follows_mouse no" \
    "for_window [app_id=.*] floating enable" > "$dir/config"
  (cd / && "${as[@]}" env -i XDG_RUNTIME_DIR="$dir/run" HOME="$dir" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$dir/config" > "$dir/sway.log" 2>&1) &
  trap 'rm -rf "$dir"' EXIT
  for _ in $(seq 50); do
    [ -S "$dir/run/wayland-1" ] && ls "$dir/run"/sway-ipc.* > /dev/null 2>&1 && break
    sleep 0.1
  done
  ipc=$(ls "$dir/run"/sway-ipc.* 2> /dev/null || true)
  if [ -z "$ipc" ]; then
    echo "sway did not start:" >&2
    cat "$dir/sway.log" >&2
    exit 1
  fi
  # sway-ipc.UID.PID.sock: the compositor itself, under runuser and env.
  sway=$(basename "$ipc" .sock)
  sway=${sway##*.}
  trap 'kill "$sway" 2> /dev/null || true; rm -rf "$dir"' EXIT
  env -u DISPLAY WAYLAND_DISPLAY="$dir/run/wayland-1" SWAYSOCK="$ipc" "${bench[@]}" --wayland
  exit 0
fi

# Not pinned to one core: the server, the program measured and the bench take turns, as
# on a desktop. No window manager, so that nothing but the program moves pixels.
echo "== window_bench"
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$fifo" > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; rm -f "$fifo"' EXIT
display=$(head -n 1 < "$fifo")
DISPLAY=":$display" "${bench[@]}"
