#!/usr/bin/env bash
# Checks that keep review for design: the format (.clang-format), clang-tidy's bug and
# performance checks and its complexity limit (.clang-tidy), the layering of the folders
# (scripts/check-includes.sh), and the subjects of the commits made since the check came
# in. Every check runs; the status is 1 if any failed.
#
#   scripts/lint.sh               all checks
#   scripts/lint.sh --no-format   all but the format
#   scripts/lint.sh --no-tidy     all but clang-tidy (which needs a configured build)
#
# LINT_JOBS sets how many clang-tidy processes run at once (default: one per core).
set -uo pipefail
cd "$(dirname "$0")/.."

format=1
tidy=1
for arg in "$@"; do
  case "$arg" in
    --no-format) format=0 ;;
    --no-tidy) tidy=0 ;;
    *) echo "usage: scripts/lint.sh [--no-format] [--no-tidy]" >&2; exit 2 ;;
  esac
done

tool() {  # the versioned tool where the plain name is missing
  if command -v "$1" > /dev/null; then echo "$1"; else echo "$1-14"; fi
}

sources() { git ls-files '*.cpp' '*.h'; }

status=0
step() {  # NAME COMMAND...
  echo "== $1"
  shift
  if "$@"; then echo "   ok"; else echo "   FAILED"; status=1; fi
}

check_format() {
  local bad
  bad=$(sources | xargs -P "${LINT_JOBS:-$(nproc)}" -I{} \
    sh -c '"$0" --dry-run --Werror "$1" > /dev/null 2>&1 || echo "$1"' "$(tool clang-format)" {} | sort)
  [ -z "$bad" ] && return 0
  echo "$bad" | sed 's/^/   not formatted: /'
  echo "   (clang-format -i FILE formats one in place)"
  return 1
}

check_tidy() {
  [ -f build/default/compile_commands.json ] || cmake --preset default > /dev/null || return 1
  # Only the project's own translation units; one process per core.
  local files
  files=$(git ls-files '*.cpp' | sed "s|^|$PWD/|")
  "$(tool run-clang-tidy)" -clang-tidy-binary "$(command -v "$(tool clang-tidy)")" -p build/default \
    -j "${LINT_JOBS:-$(nproc)}" -quiet $files 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' |
    grep -v -E '^((/[^ ]*/)?clang-tidy(-14)? |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|$)'
  return "${PIPESTATUS[0]}"
}

# A subject is `Area: what changed`, at most 72 characters, its area one of these (the
# folders, and the parts of the tree that have no folder of their own).
areas=(
  Picker Runtime Render Host Wayland Accessibility Help Folder Demo Apps Calpick Calshow
  Examples Tests Bench Fuzz Scripts CI Docs Build Format "Form files" "Window bench" Data
  Packaging SDK Controls Launcher
)
# Commits before this one kept other subjects; they are history, not checked. Nor is a
# commit that landed since with a subject a character too long, before this check did.
commits_checked_from=39935d4
commits_landed_unchecked=(2b0a81e fc375b3)

check_commits() {
  if ! git rev-parse --verify --quiet "$commits_checked_from^{commit}" > /dev/null; then
    echo "   $commits_checked_from is not in this clone's history: no commit checked"
    return 0
  fi
  local bad=0 commit subject area
  while IFS=' ' read -r commit subject; do
    local why="" landed
    for landed in "${commits_landed_unchecked[@]}"; do [[ $commit == "$landed"* ]] && continue 2; done
    area=${subject%%: *}
    if [ ${#subject} -gt 72 ]; then
      why="${#subject} characters, more than 72"
    elif [ "$area" = "$subject" ] || [ -z "${subject#*: }" ]; then
      why="not \"Area: what changed\""
    elif ! printf '%s\n' "${areas[@]}" | grep -qxF -- "$area"; then
      why="\"$area\" is no area"
    fi
    [ -z "$why" ] && continue
    echo "   ${commit:0:7} $subject"
    echo "     $why"
    bad=1
  done < <(git log --no-merges --format='%H %s' "$commits_checked_from..HEAD")
  [ "$bad" = 0 ] && return 0
  local list
  list=$(printf '%s, ' "${areas[@]}")
  echo "   The areas: ${list%, }."
  return 1
}

[ "$format" = 1 ] && step "format (clang-format)" check_format
step "layering (includes)" scripts/check-includes.sh
step "commit subjects" check_commits
[ "$tidy" = 1 ] && step "clang-tidy" check_tidy
exit $status
