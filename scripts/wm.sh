#!/usr/bin/env bash
# Runs a command on the X display $DISPLAY with openbox managing its windows, once openbox has taken the
# screen: xvfb-run -a scripts/wm.sh COMMAND [ARGS...]
set -euo pipefail
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
for _ in $(seq 600); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
