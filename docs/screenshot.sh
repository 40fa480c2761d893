#!/usr/bin/env bash
# Draws docs/quarvel.png: the main window with the bundled example, one register made wrong, just
# assembled (F7): the coloured text, the line numbers, the error's mark beside its line and the
# messages in the pane, on a virtual X display.
# Needs a build (./dev test or ./dev run) and the packages xvfb, imagemagick and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != --on-display ]; then
  exec xvfb-run -a -s "-screen 0 800x600x24" "$0" --on-display
fi
# A copy in a folder of its own: the pane names the file by its full path, and the assembler
# writes its five files beside it.
work=$(mktemp -d -t lc2.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp examples/hello.asm "$work/"
# The mistake the user guide walks through: register 8 on line 6.
sed -i '6s/ADD   R1, R1, #5/ADD   R1, R8, #5/' "$work/hello.asm"
build/bin/quarvel "$work/hello.asm" &
pid=$!
window=$(xdotool search --sync --name '^Quarvel - hello\.asm$' | head -n 1)
# Without a window manager the window gets the keyboard only when given it.
xdotool windowfocus "$window"
sleep 1
xdotool key F7
# The translation's half-second pause, the run, and the repaint of the listed messages.
sleep 2
import -window root -crop 720x540+0+0 docs/quarvel.png
kill "$pid"
