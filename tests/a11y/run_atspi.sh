#!/usr/bin/env bash
# Runs atspi_test.py against CALSHOW and CALPICK on an Xvfb of its own, in a private
# session bus with the accessibility bus started and assistive technology off: the test
# switches it on, as a screen reader would, once calshow runs. Exits 77 (skipped) where
# one of the tools is missing.
#
#   run_atspi.sh CALSHOW CALPICK
set -euo pipefail
calshow="$1"
calpick="$2"
here="$(cd "$(dirname "$0")" && pwd)"
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb xdotool dbus-run-session gdbus; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x "$launcher" ] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
"$python" -c "import pyatspi" 2> /dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }

# Under the sanitizers: what the libraries keep to the end is not calshow's leak.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2> /dev/null & echo "pid $!")
read -r _ xvfb <&3
read -r display <&3
trap 'kill "$xvfb" 2> /dev/null || true' EXIT
export DISPLAY=":$display"

# Inside the session: the accessibility bus, answering. Its switch is kept in memory: the
# bus would otherwise write it into the user's settings.
GSETTINGS_BACKEND=memory dbus-run-session -- bash -c '
  set -e
  "$1" --launch-immediately > /dev/null 2>&1 &
  for _ in $(seq 100); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
      --method org.freedesktop.DBus.Properties.Get org.a11y.Status IsEnabled > /dev/null 2>&1 && break
    sleep 0.1
  done
  "$2" "$3" "$4" "$5"
' _ "$launcher" "$python" "$here/atspi_test.py" "$calshow" "$calpick" 2> >(grep -v "^dbus-daemon" >&2)
