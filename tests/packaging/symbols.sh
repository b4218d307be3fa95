#!/usr/bin/env bash
# Every symbol debian/libsolvane-*.symbols lists is still exported by the library built:
# the package build fails on one that went away, and this says so already in the suite,
# with the way out. New symbols are no fault (the package build only warns of them).
#   symbols.sh LIBDIR DEBIANDIR
set -euo pipefail
libdir=$1
debian=$2
status=0
for symbols in "$debian"/libsolvane-*.symbols; do
  soname=$(head -n 1 "$symbols" | cut -d' ' -f1)
  [ -e "$libdir/$soname" ] || { echo "$symbols: no $soname in $libdir"; status=1; continue; }
  exported=$(nm -D --defined-only -C "$libdir/$soname" | cut -d' ' -f3- | LC_ALL=C sort -u)
  listed=$(sed -n 's/^ (c++)"\(.*\)@Base" .*$/\1/p' "$symbols" | LC_ALL=C sort -u)
  gone=$(LC_ALL=C comm -23 <(echo "$listed") <(echo "$exported"))
  if [ -n "$gone" ]; then
    echo "$soname no longer exports what ${symbols##*/} lists:"
    echo "$gone" | sed 's/^/  /'
    status=1
  fi
done
if [ $status -ne 0 ]; then
  echo "Keep those symbols, or give the libraries a new SONAME; before a release, write the"
  echo "symbols files anew (rm debian/libsolvane-*.symbols && debian/update-symbols). See docs/packages.md."
fi
exit $status
