#!/usr/bin/env bash
# What the screen reader says of calpick and calshow driven by keys: Orca on an Xvfb of
# its own, in a private session bus with the accessibility bus, speaking through a speech
# server of its own whose only voice writes each utterance to a file. Each step waits for
# the words it expects, read from that file as they come. Exits 77 (skipped) where one of
# the tools is missing.
#
#   run_orca.sh CALSHOW CALPICK
set -euo pipefail
calshow="$1"
calpick="$2"
launcher=/usr/libexec/at-spi-bus-launcher
generic=/usr/lib/speech-dispatcher-modules/sd_generic
for tool in orca speech-dispatcher Xvfb xdotool dbus-run-session gdbus; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x "$launcher" ] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
[ -x "$generic" ] || { echo "skipped: speech-dispatcher's generic module is not installed"; exit 77; }
# Orca runs once per user: a run in another build tree waits for this one, and a screen
# reader of the user's own is left alone.
exec 9> "/tmp/solvane-orca-$(id -u).lock"
flock -w 240 9 || { echo "skipped: another run kept the screen reader for four minutes"; exit 77; }
if pgrep -u "$(id -u)" -x orca > /dev/null; then
  echo "skipped: a screen reader of this user is running, and Orca runs once per user"
  exit 77
fi

work="$(mktemp -d)"
mkdir -p "$work/speechd/modules" "$work/orca" "$work/run"
touch "$work/said"
# One line per utterance; the module puts the text in quotes of its own.
cat > "$work/speechd/speechd.conf" << EOF
CommunicationMethod "unix_socket"
SocketPath "$work/speechd.sock"
# The module writes; nothing is played, but the module will not start without an output.
AudioOutputMethod "libao"
AddModule "record" "sd_generic" "record.conf"
DefaultModule record
DefaultLanguage "en"
EOF
cat > "$work/speechd/modules/record.conf" << EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $work/said"
GenericCmdDependency "printf"
AddVoice "en" "MALE1" "record"
EOF

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2> /dev/null 9>&- & echo "pid $!")
read -r _ xvfb <&3
read -r display <&3
trap 'kill "$xvfb" 2> /dev/null || true; rm -rf "$work"' EXIT
# A home of its own: no settings of the user's are read or written.
export DISPLAY=":$display" HOME="$work" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"

# Inside the session. Every wait ends as soon as what it waits for is there.
GSETTINGS_BACKEND=memory dbus-run-session -- bash -c '
  set -euo pipefail
  work="$1" calshow="$2" calpick="$3" launcher="$4"
  pids=()
  # Everything ended before the lock goes, so that the next run can start its own Orca.
  # Orca is killed outright: asked to end, it says goodbye and lingers for seconds.
  orca_pid=
  stop() {
    [ -z "$orca_pid" ] || kill -9 "$orca_pid" 2> /dev/null || true
    kill "${pids[@]}" 2> /dev/null || true
    for pid in $orca_pid "${pids[@]}"; do
      while kill -0 "$pid" 2> /dev/null; do sleep 0.05; done
    done
  }
  trap stop EXIT
  "$launcher" --launch-immediately > /dev/null 2>&1 & pids+=($!)
  speech-dispatcher -s -t 0 -C "$work/speechd" -L "$work" > /dev/null 2>&1 & pids+=($!)

  # The line where the next step begins to read what is said.
  mark=0
  from_here() { mark=$(wc -l < "$work/said"); }
  # Waits for a line said since the mark that matches the extended regex $1.
  expect() {
    local deadline=$((SECONDS + 60))
    until tail -n +$((mark + 1)) "$work/said" | grep -Eq -- "$1"; do
      if ((SECONDS > deadline)); then
        echo "FAIL: the screen reader did not say /$1/; it said since the step began:"
        tail -n +$((mark + 1)) "$work/said" | sed "s/^/  | /"
        exit 1
      fi
      sleep 0.05
    done
    echo "said: $(tail -n +$((mark + 1)) "$work/said" | grep -E -m1 -- "$1")"
  }
  window() { xdotool search --sync --onlyvisible --name "$1" | head -n 1; }

  orca -u "$work/orca" > "$work/orca.out" 2>&1 &
  orca_pid=$!
  disown "$orca_pid"
  expect "^Screen reader on"

  # calpick with a prompt: the prompt, then the date. The start date is the last of its
  # week, so that the week read with it is over once it is said.
  from_here
  "$calpick" --text "When is it?" --date 10/22/1994 > /dev/null & calpick_pid=$!; pids+=($calpick_pid)
  expect "When is it\?"
  expect "Saturday 22 October 1994"
  id=$(window "^When is it\?$")
  xdotool windowfocus --sync "$id"
  from_here
  xdotool key Right
  expect "Sunday 23 October 1994"
  kill "$calpick_pid"

  # calshow: the window, then a date field by its name as Tab reaches it.
  from_here
  "$calshow" > /dev/null & pids+=($!)
  expect "Demo form"
  id=$(window "^calshow$")
  xdotool windowfocus --sync "$id"
  from_here
  xdotool key Tab
  expect "Choose date 1 of 4 push button"
  from_here
  xdotool key Tab
  expect "Date 1 of 4 entry"
' _ "$work" "$calshow" "$calpick" "$launcher" 2> >(grep -v "^dbus-daemon" >&2) 9>&-
