#!/usr/bin/env bash
# calshow in a window with accessibility asked for but no bus to reach: it runs as ever,
# says nothing, and with --verbose says why in one line: the bridge, which would start a
# session bus to look for it, was never started.
set -euo pipefail
calshow="$1"
command -v Xvfb > /dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2> /dev/null & echo "pid $!")
read -r _ xvfb <&3
read -r display <&3
scratch=$(mktemp -d)
trap 'kill "$xvfb" 2> /dev/null || true; rm -rf "$scratch"' EXIT

run() {  # run NAME ARGS...: two seconds in the window, then the desktop's close
  local name=$1
  shift
  env -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS DISPLAY=":$display" SOLVANE_ACCESSIBILITY=1 \
    timeout -s TERM 2 "$calshow" "$@" > /dev/null 2> "$scratch/$name.err" || true
}
run quiet
run verbose --verbose
fail=0
if [ -s "$scratch/quiet.err" ]; then
  echo "without --verbose calshow said:"; cat "$scratch/quiet.err"; fail=1
fi
expected="calshow: accessibility off: no session bus (DBUS_SESSION_BUS_ADDRESS is not set) and no AT_SPI_BUS on the root window"
if ! grep -qxF "$expected" "$scratch/verbose.err"; then
  echo "with --verbose calshow said:"; cat "$scratch/verbose.err"; fail=1
fi
exit $fail
