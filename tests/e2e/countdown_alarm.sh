#!/usr/bin/env bash
# Types a three-second countdown into the real program, starts it, then hides the window (mode
# "minimise": iconified; mode "cover": behind another active window) and expects the time-up box
# on the fourth tick of the countdown timer, 3 to 4 seconds after the click: in front, active, and
# with the main window asking the task bar for attention. Answers the box and ends the program.
# Runs under a window manager, since minimising, stacking and attention are its business.
set -euo pipefail
binary=$1
mode=${2:-cover}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
trap 'echo "failed at line $LINENO: $BASH_COMMAND"' ERR
fail() {
    echo "$*"
    exit 1
}
now() { date +%s.%N; }
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2; }
hex() { printf '0x%x' "$1"; }

# Openbox runs the start-up command once it manages windows; a window mapped earlier is lost.
ready=$(mktemp -u)
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
pids+=($!)
timeout 10 bash -c "until [ -e $ready ]; do sleep 0.05; done" || fail "the window manager did not start"
rm -f "$ready"

"$binary" &
pid=$!
pids+=($pid)
window=$(timeout 20 xdotool search --sync --onlyvisible --limit 1 --name "^时分秒-Tockmere$")
[ -n "$window" ] || fail "main window never mapped"
xdotool windowactivate --sync "$window"

# Client coordinates of the designed components: 编辑框3 at 144,80 (32 x 24); 按钮6 at 32,48
# (88 x 21) inside 分组框2 at 0,64.
pressStart() { xdotool mousemove --window "$window" 76 122 click 1; }

# Sets $box and $seen once the time-up box is up, at most 8 s after $1.
waitForBox() {
    box=
    while [ -z "$box" ]; do
        box=$(xdotool search --onlyvisible --limit 1 --name "^信息：$" 2>/dev/null || true)
        seen=$(now)
        awk -v t0="$1" -v t="$seen" 'BEGIN { exit !(t - t0 > 8) }' && fail "no time-up box within 8 s"
        [ -n "$box" ] || sleep 0.05
    done
}

answerBox() {
    xdotool key --clearmodifiers Return # the box has the focus
    timeout 5 bash -c "while xdotool search --onlyvisible --name '^信息：$' >/dev/null 2>&1; do sleep 0.05; done" ||
        fail "answering did not close the time-up box"
}

# The countdown timer ticks from the window's creation on, not from the click. A countdown from
# zero rings on the next tick, which tells when the ticks fall.
pressStart
waitForBox "$(now)"
firstTick=$seen
answerBox

xdotool mousemove --window "$window" 160 92 click 1
xdotool key --clearmodifiers ctrl+a type 3
pressStart
clicked=$(now)

case $mode in
minimise)
    xdotool windowminimize --sync "$window"
    ;;
cover)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xmessage -geometry "400x220+$((X - 30))+$((Y - 40))" "covering the timer" &
    pids+=($!)
    cover=$(timeout 5 xdotool search --sync --onlyvisible --limit 1 --name "^xmessage$")
    [ -n "$cover" ] || fail "the covering window never mapped"
    xdotool windowactivate --sync "$cover"
    ;;
*) fail "unknown mode $mode" ;;
esac

waitForBox "$clicked"
elapsed=$(awk -v t0="$clicked" -v t="$seen" 'BEGIN { printf "%.2f", t - t0 }')
tick=$(awk -v t1="$firstTick" -v c="$clicked" -v b="$seen" 'BEGIN { printf "%d", int(b - t1 + 0.5) - int(c - t1) }')
[ "$tick" -eq 4 ] || fail "time-up box on tick $tick after the click (${elapsed} s), expected the fourth"

sleep 0.3 # let the window manager settle focus and stacking
[ "$(stacking | awk '{ print $NF }')" = "$(hex "$box")" ] || fail "the time-up box is not on top: $(stacking)"
[ "$(xdotool getactivewindow)" = "$box" ] || fail "the time-up box is not the active window"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION ||
    fail "the main window asks for no attention: $(xprop -id "$window" _NET_WM_STATE)"

answerBox
kill -0 "$pid" 2>/dev/null || fail "the program ended with the box"

xdotool windowactivate --sync "$window" key --clearmodifiers Escape
timeout 10 tail --pid="$pid" -f /dev/null || fail "Esc did not end the program"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "$mode: time-up box on the fourth tick (${elapsed} s after the click), in front and active, attention asked, answered, exit status 0"
