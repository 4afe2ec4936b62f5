#!/usr/bin/env bash
# The host's editor in a real window, driven by the X server's own input: clicks on three cells of the
# map view and on the Enable box, then Ctrl+Q. The saved state and the printed lines must be those the
# Linux build gives for the same clicks.
# Usage: EditorClicks.sh STATE EXPECTED.state HOST... (DISPLAY names the X server)
set -euo pipefail
state=$1 expected=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$@" editor --state "$state" --save-state "$work/saved.state" > "$work/out" 2>&1 &
host=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^QZT Trovanella$' | head -1)
for at in "57 245" "97 165" "297 245" "733 355"; do
  xdotool mousemove --window "$window" $at click 1
  sleep 0.3
done
# The pointer is over the window: with no window manager, the keyboard follows it.
xdotool key ctrl+q
wait "$host"
cmp "$work/saved.state" "$expected"
# A hint comes after a pause over its control, so it may come before or after the click's line.
diff <(tr -d '\r' < "$work/out" | LC_ALL=C sort) - <<'LINES'
hint: Octave mapping
hint: ^b^aEnable
param 0 = 0
LINES
