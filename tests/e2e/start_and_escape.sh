#!/usr/bin/env bash
# Starts the real program on an X server, waits for its main window to be mapped, closes it with
# Esc and expects exit status 0.
set -euo pipefail
binary=$1
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
"$binary" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --limit 1 --onlyvisible --name "Tockmere")
[ -n "$window" ] || { echo "main window never mapped"; exit 1; }
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
[ "$WIDTH" -eq 337 ] && [ "$HEIGHT" -eq 134 ] || { echo "client area ${WIDTH}x${HEIGHT}, expected 337x134"; exit 1; }
xdotool windowfocus --sync "$window" key --clearmodifiers Escape
status=0
timeout 10 tail --pid=$pid -f /dev/null || { echo "Esc did not end the program"; exit 1; }
wait $pid || status=$?
trap - EXIT
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
echo "mapped as $window, closed by Esc, exit status 0"
