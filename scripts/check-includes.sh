#!/usr/bin/env bash
# Fails when a folder includes what its layer may not: the runtime no drawing, window or
# form-library header; a form library no render/ or host/ header and no other form
# library's (the demo and its folder make one library); render/ and a11y/ no host/ or form
# library; data/ and controls/ only the runtime.
set -uo pipefail
cd "$(dirname "$0")/.."

drawing='cairo|pixman|hb[.-]|harfbuzz/|ft2build\.h|freetype/|FT_|xcb/|xkbcommon/|SDL'
forms='picker/|help/|folder/|demo/'
# Reusable controls stand on the runtime beside the form libraries, which may use them.
controls='controls/|solvane/date_field\.h'

# FOLDER  FORBIDDEN (an extended regex matched against the start of the included path)  WHY
rules=(
  "runtime|render/|host/|data/|sqlite|$forms|$controls|$drawing|the runtime draws nothing, opens no window, stores no data and knows no form library"
  "picker|render/|host/|help/|folder/|demo/|a form library meets others only through the runtime"
  "help|render/|host/|picker/|folder/|demo/|a form library meets others only through the runtime"
  "folder|render/|host/|picker/|help/|demo/|a form library meets others only through the runtime"
  "demo|render/|host/|picker/|help/|a form library meets others only through the runtime"
  "render|host/|$forms|render/ paints the runtime's state and knows no window or form library"
  "a11y|render/|host/|$forms|accessibility reads the runtime's state as render/ does and knows no window or form library"
  "data|render/|host/|$forms|$drawing|bound forms stand on the runtime alone and know no drawing, window or form library"
  "controls|render/|host/|data/|$forms|$drawing|a control meets forms only through the runtime and draws nothing itself"
)

failed=0
for rule in "${rules[@]}"; do
  folder=${rule%%|*}
  rest=${rule#*|}
  why=${rest##*|}
  forbidden=${rest%|*}
  while IFS= read -r hit; do
    [ -z "$hit" ] && continue
    echo "$hit: $why" >&2
    failed=1
  done < <(grep -rnE --include='*.cpp' --include='*.h' \
             "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($forbidden)" "$folder" |
           sed -E 's/^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*/\1: includes /')
done
exit $failed
