#!/usr/bin/env bash
# Draws docs/quarvel.png: the main window with the bundled example, on a virtual X display.
# Needs a build (./dev test or ./dev run) and the packages xvfb and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != --on-display ]; then
  exec xvfb-run -a -s "-screen 0 800x600x24" "$0" --on-display
fi
build/bin/quarvel examples/hello.asm &
pid=$!
sleep 2
import -window root -crop 720x540+0+0 docs/quarvel.png
kill "$pid"
