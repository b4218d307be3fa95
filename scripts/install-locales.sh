#!/usr/bin/env bash
# Generates the locales the tests show the calendar in, if any is missing: quicker and
# lighter than every locale (locales-all). Needs the `locales` package (install-deps.sh).
#   scripts/install-locales.sh            into the system's locales (as root, or through sudo)
#   scripts/install-locales.sh --into DIR into DIR alone, for LOCPATH=DIR (a package build)
set -euo pipefail

locales=(de_DE.UTF-8 fr_FR.UTF-8 ru_RU.UTF-8 ja_JP.UTF-8 ar_EG.UTF-8 he_IL.UTF-8 en_GB.UTF-8 en_US.UTF-8)

if [ "${1:-}" = --into ]; then
  mkdir -p "$2"
  printf '%s\n' "${locales[@]}" |
    # localedef's status 1 is a warning about the locale's sources, not a failure.
    xargs -P "$(nproc)" -I{} sh -c 'localedef -c -i "${1%.UTF-8}" -f UTF-8 "$0/$1" || [ $? -eq 1 ]' "$2" {}
  exit 0
fi

# `locale -a` spells them without the dash, in lower case: de_DE.utf8.
installed=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')
missing=()
for l in "${locales[@]}"; do
  spelled=$(echo "${l/UTF-8/utf8}" | tr '[:upper:]' '[:lower:]')
  grep -qx "$spelled" <<< "$installed" || missing+=("$l")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Generating locales: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
for l in "${missing[@]}"; do
  # Listed once in locale.gen, so that a later locale-gen keeps them.
  if ! grep -qx "$l UTF-8" /etc/locale.gen; then
    echo "$l UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen > /dev/null
  fi
done
# --keep-existing compiles only those not yet installed.
"${as_root[@]}" locale-gen --keep-existing > /dev/null
