#!/usr/bin/env bash
# Runs a command on the X display $DISPLAY with openbox managing its windows, once openbox has taken the
# screen: xvfb-run -a scripts/wm.sh COMMAND [ARGS...]
set -euo pipefail
wm=
trap '[ -z "$wm" ] || kill "$wm" 2>/dev/null || true' EXIT
# An X server resets when its last client leaves, and an openbox that connects during such a reset (after a
# probe below, while a busy machine slows its start) fails to open the display: it is started again.
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 600); do
  if [ -z "$wm" ] || ! kill -0 "$wm" 2>/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
  fi
  managed && break
  sleep 0.05
done
managed || { echo "wm.sh: openbox did not take the screen" >&2; exit 1; }
"$@"
