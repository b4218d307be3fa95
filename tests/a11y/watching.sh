#!/usr/bin/env bash
# calshow started in a window with a session bus and no accessibility service: it watches
# the bus and says so with --verbose; another client sending it the status is not believed;
# the service starting later is asked at once, and its switch turned on then brings the
# accessibility module. A session bus that goes away ends the watching, and calshow runs
# on. Exits 77 (skipped) where a tool is missing.
set -euo pipefail
calshow="$1"
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb dbus-daemon gdbus; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x "$launcher" ] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
here="$(cd "$(dirname "$0")" && pwd)"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2> /dev/null & echo "pid $!")
read -r _ xvfb <&3
read -r display <&3
scratch=$(mktemp -d)
pids=("$xvfb")
trap 'kill "${pids[@]}" 2> /dev/null || true; rm -rf "$scratch"' EXIT
export DISPLAY=":$display"
# The service's switch is kept in memory, out of the user's settings.
export GSETTINGS_BACKEND=memory

fail() {
  echo "$1; calshow said:"
  cat "$scratch/said"
  exit 1
}
# said LINE: waits up to 30 s for calshow to say LINE on stderr.
said() {
  for _ in $(seq 300); do
    grep -qxF "$1" "$scratch/said" && return 0
    sleep 0.1
  done
  fail "calshow did not say: $1"
}
# A session bus of its own; its address and pid.
bus() {
  dbus-daemon --session --fork --nopidfile --print-address=4 --print-pid=5 4> "$scratch/address" 5> "$scratch/pid"
  export DBUS_SESSION_BUS_ADDRESS=$(cat "$scratch/address")
  pids+=("$(cat "$scratch/pid")")
}

# unique NAME of PID on the session bus.
unique() {
  local name
  for name in $(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames | grep -o "':[0-9.]*'" | tr -d "'"); do
    if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2> /dev/null | grep -q " $1,)"; then
      echo "$name"
      return
    fi
  done
}

# The service comes after calshow, off, and is switched on. Before it, a client that is
# not the service tells calshow that assistive technology is on.
bus
"$calshow" --verbose 2> "$scratch/said" &
pids+=($!)
said 'calshow: accessibility off: the accessibility service is not running; watching for it to come on'
gdbus emit --session --dest "$(unique "${pids[-1]}")" --object-path /org/a11y/bus \
  --signal org.freedesktop.DBus.Properties.PropertiesChanged org.a11y.Status "{'IsEnabled': <true>}" "@as []"
sleep 0.5
! grep -q "accessibility on" "$scratch/said" || fail "calshow believed a client that is not the service"
"$launcher" > /dev/null 2>&1 &
pids+=($!)
said "calshow: accessibility off: the accessibility bus says no assistive technology is on; watching for it to come on"
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" > /dev/null
said "calshow: accessibility on: the accessibility bus says IsEnabled"
kill "${pids[@]:1}"
wait "${pids[2]}" || true
pids=("$xvfb")

# The bus goes while calshow watches it.
bus
"$calshow" --verbose 2> "$scratch/said" &
app=$!
pids+=("$app")
said 'calshow: accessibility off: the accessibility service is not running; watching for it to come on'
kill "$(cat "$scratch/pid")"
said "calshow: accessibility off: the session bus has gone"
sleep 0.5
kill -0 "$app" 2> /dev/null || fail "calshow ended with the bus"
kill "$app"
wait "$app" || fail "calshow ended with status $?"
! grep -q Sanitizer "$scratch/said" || fail "a sanitizer found something"
