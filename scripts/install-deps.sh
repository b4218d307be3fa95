#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, if any is missing.
#   scripts/install-deps.sh [bench]   bench: also what scripts/bench.sh measures beside
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev
  at-spi2-core dbus-daemon libglib2.0-bin python3-pyatspi
  libcairo2-dev libharfbuzz-dev libfreetype-dev nlohmann-json3-dev
  libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-xkb-dev libxkbcommon-x11-dev libxcb-cursor-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core
  fonts-ipafont-gothic
  locales help2man
  xvfb xdotool xauth x11-utils x11-xkb-utils x11-xserver-utils procps openbox
  clang-14 libclang-rt-14-dev time
  clang-format-14 clang-tidy-14
)
# The window benchmark's other programs: a bare Xlib client, a GTK 3 calendar, and XTest
# to send them keys.
if [ "${1:-}" = bench ]; then
  packages+=(libx11-dev libgtk-3-dev libxcb-xtest0-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
