#!/usr/bin/env bash
# Installs the Debian packages that are missing for one use of the tree:
#   scripts/install-deps.sh demo    what the demo needs to build and run
#   scripts/install-deps.sh [test]  that, and the test and analysis tools (the default)
#   scripts/install-deps.sh bench   that, and what scripts/bench.sh measures beside
#   scripts/install-deps.sh package the demo's, and what builds and checks the Debian packages
# apt's own output goes to a log, shown only when it fails; one line says what is installed.
set -euo pipefail
use="${1:-test}"

# To build the runtime, the forms and the executables, and to draw them in a window.
demo=(
  build-essential cmake pkg-config
  libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev
  libcairo2-dev libharfbuzz-dev libfreetype-dev nlohmann-json3-dev libsqlite3-dev
  libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-xkb-dev libxkbcommon-x11-dev libxcb-cursor-dev
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
  fonts-liberation fonts-dejavu-core
  # Faces for the month and day names of scripts the four faces lack (DejaVu has Arabic
  # and Hebrew): Japanese, Chinese, Thai.
  fonts-ipafont-gothic fonts-wqy-microhei fonts-thai-tlwg
)
# The test suites, the windows they open under Xvfb and on a headless sway, the locales
# they show, the manual pages, the screen reader's bus and client, the screen reader itself
# with its speech server, the sanitizers and fuzzers (clang), the peak memory of
# scripts/bench.sh, and the faked clock of scripts/test-dates.sh.
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  locales help2man
  at-spi2-core dbus-daemon libglib2.0-bin python3-pyatspi orca speech-dispatcher
  xvfb xdotool xauth x11-utils x11-xkb-utils x11-xserver-utils procps openbox
  sway grim wtype weston
  clang-14 libclang-rt-14-dev time faketime
  clang-format-14 clang-tidy-14
  # The reference of the public headers (docs/reference), built with warnings as errors.
  doxygen
)
# The window benchmark's other programs: a bare Xlib client, a GTK 3 and a Qt 6 calendar
# (qt6-base-dev brings Qt's X platform plugin, qt6-wayland its Wayland one), and XTest to
# send them keys.
bench=(libx11-dev libgtk-3-dev qt6-base-dev qt6-wayland libxcb-xtest0-dev)

# The Debian packages' build (debian/control's Build-Depends, with the tests') and
# their check (scripts/test-packages.sh).
package=(debhelper dpkg-dev help2man lintian libgtest-dev libgmock-dev locales)

case "$use" in
  demo) packages=("${demo[@]}") ;;
  package) packages=("${demo[@]}" "${package[@]}") ;;
  test) packages=("${demo[@]}" "${test[@]}") ;;
  bench) packages=("${demo[@]}" "${test[@]}" "${bench[@]}") ;;
  *) echo "usage: $0 [demo|test|bench|package]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing with apt-get: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
log="$(mktemp -t solvane-apt.XXXXXX)"
apt() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -q -y "$@" >> "$log" 2>&1
}
if ! { apt update && apt install --no-install-recommends "${missing[@]}"; }; then
  echo "apt-get failed; its output:" >&2
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
