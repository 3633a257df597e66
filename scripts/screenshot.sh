#!/usr/bin/env bash
# Takes a picture of the real main window under a virtual X server (demo data folder, simulated
# sensor) and saves it as PNG: scripts/screenshot.sh [output.png] [seconds to wait]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/screenshot-main.png}")
wait_s=${2:-5}
mkdir -p "$(dirname "$out")"
build=${BUILD_DIR:-$here/build}
BUILD_DIR=$build bash "$here/scripts/setup.sh"
cmake --build "$build" -j"${TAMBEROLIN_JOBS:-$(( ($(nproc) + 1) / 2 ))}" --target tamberolin dorvansim kelsim   # as run.sh
export BUILD_DIR=$build QT_QPA_PLATFORM=xcb TAMBEROLIN_NO_BUILD=1
# The demo runs in a session of its own, so that ending it ends the program and the simulator with it; openbox
# frames its windows as a desktop would.
xvfb-run -a -s "-screen 0 1024x640x24" "$here/scripts/wm.sh" bash -c '
  setsid "$1/scripts/run.sh" --demo >/dev/null 2>&1 &
  run=$!
  sleep "$2"
  import -window root "$3"
  kill -TERM -- "-$run" 2>/dev/null || true
  wait "$run" 2>/dev/null || true
' _ "$here" "$wait_s" "$out"
echo "screenshot: $out"
