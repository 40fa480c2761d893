#!/usr/bin/env bash
# Draws docs/debugger.png: the bundled example stopped at a breakpoint (F9 on the loop's line, then F8),
# with the Registers, Memory and Console panes, on a virtual X display.
# Needs a build (./dev test or ./dev run) and the packages xvfb, imagemagick and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != --on-display ]; then
  exec xvfb-run -a -s "-screen 0 1100x720x24" "$0" --on-display
fi
work=$(mktemp -d -t lc2.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp examples/hello.asm "$work/"
build/bin/quarvel "$work/hello.asm" &
pid=$!
window=$(xdotool search --sync --name '^Quarvel - hello\.asm$' | head -n 1)
xdotool windowfocus "$window"
xdotool windowsize "$window" 1100 720
sleep 1
# The caret to line 7, "LOOP ADD R1, R1, #-1", a breakpoint there, then Run twice: the second stop
# is one round into the loop, so the registers show what that round changed.
xdotool key ctrl+Home
for _ in 1 2 3 4 5 6; do xdotool key Down; done
xdotool key F9 F8
# The translation's half-second pause, the run, and the repaint of the panes.
sleep 2
xdotool key F8
sleep 1
import -window root -crop 1100x720+0+0 docs/debugger.png
kill "$pid"
