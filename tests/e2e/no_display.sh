#!/usr/bin/env bash
# Without a display the program must say so and end with status 255, not crash or dump core.
set -uo pipefail
binary=$1
stderr=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$binary" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 255 ] || { echo "exit status $status, expected 255"; exit 1; }
grep -qx "载入启动窗口失败" <<<"$stderr" || { echo "missing message; stderr was: $stderr"; exit 1; }
echo "status 255 with the start-window message"
