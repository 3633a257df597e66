#!/usr/bin/env bash
# Runs a command on the X display $DISPLAY with openbox managing its windows, once openbox has started:
# xvfb-run -a scripts/wm.sh COMMAND [ARGS...]
set -euo pipefail
wm=
started=$(mktemp -u)  # made by openbox once its start is done
trap '[ -z "$wm" ] || kill "$wm" 2>/dev/null || true; rm -f "$started"' EXIT
# An X server resets when its last client leaves, and an openbox that connects during such a reset (after a
# probe below, while a busy machine slows its start) fails to open the display: it is started again.
# A window mapped while openbox still starts, after it has taken the screen, may never be shown.
managed() { [ -e "$started" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 600); do
  if [ -z "$wm" ] || ! kill -0 "$wm" 2>/dev/null; then
    openbox --startup "touch '$started'" >/dev/null 2>&1 &
    wm=$!
  fi
  managed && break
  sleep 0.05
done
managed || { echo "wm.sh: openbox did not start" >&2; exit 1; }
"$@"
