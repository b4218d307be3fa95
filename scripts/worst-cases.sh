#!/usr/bin/env bash
# The peak memory (and time) of calshow on the worst inputs it accepts or must refuse:
# the largest image, a form file of one 16 MB text, 100000 objects, a million typed
# characters, an endless script. Each is bounded by a limit of docs/errors.md#limits.
#
#   scripts/worst-cases.sh [APPS_DIR]     (default: build/bench/apps)
set -euo pipefail
cd "$(dirname "$0")/.."
apps="$(realpath "${1:-build/bench/apps}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp demo/Calshow.form picker/Calpick.form help/Calhint.form "$work/"

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
page = lambda objects: {"size": [9000, 6000], "pages": [{"name": "P", "size": [9000, 6000], "objects": objects}]}
text = {"kind": "text", "name": "t", "position": [0, 0], "size": [9000, 6000], "text": "W" * (16 * 1024 * 1024 - 400)}
json.dump(page([text]), open(work + "/BigText.form", "w"))
json.dump(page([{"kind": "text", "name": "t", "position": [0, 0], "size": [9000, 6000], "text": "W" * 65536,
                 "font": {"size": 500}}]), open(work + "/LongestText.form", "w"))
boxes = [{"kind": "box", "position": [i % 9000, i % 6000], "size": [15, 15]} for i in range(100000)]
json.dump(page(boxes), open(work + "/ManyObjects.form", "w"))
open(work + "/type.script", "w").write("click Calshow Box1.thedate\ntype " + "x" * 1000000 + "\n")
for name in ("BigText", "LongestText", "ManyObjects"):
    open(work + "/" + name + ".script", "w").write("open " + name + "\n")
open(work + "/largest.script", "w").write("app 0 0 245760 61110\n")
open(work + "/toolarge.script", "w").write("app 0 0 491505 491000\n")
PY

run() {
  local what="$1"; shift
  /usr/bin/time -o "$work/time.txt" -f "%M %e" "$apps/calshow" --headless --forms "$work" "$@" > /dev/null 2>&1 || true
  printf '%-52s %8s KB %6s s\n' "$what" $(tail -1 "$work/time.txt")
}
cd "$work"
run "the largest image (16384x4096 pixels)" --script largest.script
run "an image past the limit (refused at the app line)" --script toolarge.script
run "a form file of one 16 MB text (refused)" --no-open --script BigText.script
run "the longest text, 65536 W at 500 points" --no-open --script LongestText.script
run "100000 objects" --no-open --script ManyObjects.script
run "type 1000000 characters into a field" --script type.script
run "--script /dev/zero (refused)" --script /dev/zero
