#!/usr/bin/env bash
# Builds the Debian packages (debian/) from a copy of the tree, checks them with lintian,
# installs them with apt as a user would, runs what they installed from /usr/bin, builds
# examples/hello against the installed -dev package alone, and removes them again,
# checking that none of their files is left behind. Needs root (or sudo) for apt.
#
#   scripts/test-packages.sh               the packages' own tests are left out of the build
#                                          (scripts/test.sh runs them on the same tree)
#   scripts/test-packages.sh --with-tests  the build runs them too, as a package build does
#
# The packages are built in a temporary directory, where dpkg-buildpackage leaves them
# beside the copy; nothing is written into the tree. KEEP_PACKAGES=DIR copies them there.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD

check=0
case "${1:-}" in
  --with-tests) check=1 ;;
  "") ;;
  *) echo "usage: scripts/test-packages.sh [--with-tests]" >&2; exit 2 ;;
esac

scripts/install-deps.sh package
[ $check -eq 1 ] && scripts/install-deps.sh test
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

work=$(mktemp -d -t solvane-packages.XXXXXX)
packages=()
cleanup() {
  # Whatever happened, the machine is left without the packages.
  if [ ${#packages[@]} -gt 0 ]; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y purge "${packages[@]}" > /dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "test-packages: $*" >&2
  exit 1
}

# The tree as git sees it, with what is not committed yet but not the build trees.
mkdir "$work/solvane"
git ls-files -z --cached --others --exclude-standard | tar --null -T - -c | tar -x -C "$work/solvane"

echo "== building the packages"
# The debug symbols are of no use to the check, and cost a package each.
options="parallel=$(nproc) noautodbgsym"
profiles=""
if [ $check -eq 0 ]; then
  options+=" nocheck"
  profiles="nocheck"
fi
if ! (cd "$work/solvane" && DEB_BUILD_OPTIONS=$options DEB_BUILD_PROFILES=$profiles \
      dpkg-buildpackage -us -uc -b > "$work/build.log" 2>&1); then
  tail -n 60 "$work/build.log" >&2
  fail "dpkg-buildpackage failed (the last lines of its log above)"
fi
version=$(cd "$work/solvane" && dpkg-parsechangelog -S Version)
debs=("$work"/*.deb)
[ -e "${debs[0]}" ] || fail "the build made no package"
printf '   %s\n' "${debs[@]##*/}"
[ -n "${KEEP_PACKAGES:-}" ] && mkdir -p "$KEEP_PACKAGES" && cp "${debs[@]}" "$KEEP_PACKAGES"/

echo "== lintian"
# Errors and warnings fail; each one the packages accept is overridden in debian/ with
# the reason beside it.
lintian --fail-on error,warning "$work"/*.changes ||
  fail "lintian found errors or warnings"

echo "== installing with apt"
for deb in "${debs[@]}"; do packages+=("$(dpkg-deb -f "$deb" Package)"); done
log="$work/apt.log"
if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -q -y \
       install --no-install-recommends "${debs[@]}" > "$log" 2>&1; then
  cat "$log" >&2
  fail "apt-get install failed"
fi
installed=$(for p in "${packages[@]}"; do dpkg -L "$p"; done | sort -u)

echo "== running what was installed"
[ "$(/usr/bin/calpick --version)" = "calpick (solvane) $version" ] || fail "calpick --version is not $version"
[ "$(/usr/bin/calshow --version)" = "calshow (solvane) $version" ] || fail "calshow --version is not $version"
[ "$(pkg-config --modversion solvane)" = "$version" ] || fail "solvane.pc's version is not $version"
grep -q "set(PACKAGE_VERSION \"$version\")" /usr/lib/*/cmake/Solvane/SolvaneConfigVersion.cmake ||
  fail "the CMake package's version is not $version"
printf 'expect DoveDuzi month text Oct\nkey Ctrl+Right\nwait 40\nkey Return\n' > "$work/pick.script"
picked=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C /usr/bin/calpick --date 10/1/1994 --headless \
           --script pick.script) || fail "calpick's headless session failed"
[ "$picked" = "11/1/1994" ] || fail "calpick's headless session picked \"$picked\", not 11/1/1994"
mkdir "$work/shot"
said=$(cd "$work/shot" && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/calshow) || fail "calshow without a display failed"
[ "$said" = "calshow: no display; wrote screenshot to calshow.png" ] && [ -s "$work/shot/calshow.png" ] ||
  fail "calshow without a display said \"$said\""

echo "== examples/hello against the installed -dev package"
# No prefix and no build tree: only what the packages put on the system.
cmake -S "$tree/examples/hello" -B "$work/hello" -DCMAKE_BUILD_TYPE=Release > "$work/hello.log" 2>&1 &&
  cmake --build "$work/hello" -j "$(nproc)" >> "$work/hello.log" 2>&1 &&
  (cd "$work/hello" && ctest --output-on-failure >> "$work/hello.log" 2>&1) ||
  { cat "$work/hello.log" >&2; fail "examples/hello did not build or run against the packages"; }
# And by the pkg-config file alone.
# shellcheck disable=SC2046
g++ -std=c++20 -o "$work/hello-pc" "$tree"/examples/hello/*.cpp -DHELLO_FORMS_DIR="\"$tree/examples/hello\"" \
  $(pkg-config --cflags --libs solvane) ||
  fail "examples/hello did not build with pkg-config's solvane flags"
"$work/hello-pc" --headless --script "$tree/examples/hello/hello.script" ||
  fail "examples/hello built with pkg-config's flags did not run its session"

echo "== removing them"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y purge "${packages[@]}" > "$log" 2>&1 ||
  { cat "$log" >&2; fail "apt-get purge failed"; }
packages=()
left=()
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  [ -e "$path" ] || [ -L "$path" ] || continue
  # A directory others share (/usr/share/man/man1) stays with them.
  [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" > /dev/null 2>&1 && continue
  left+=("$path")
done <<< "$installed"
[ ${#left[@]} -eq 0 ] || fail "left behind after the packages were removed: ${left[*]}"
echo "   nothing left behind"
