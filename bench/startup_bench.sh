#!/usr/bin/env bash
# Start-up benchmark: starts the program N times on an X server and prints the median time from
# exec to the main window being mapped, and the resident memory after 5 s.
# Usage: bench/startup_bench.sh [BINARY] [RUNS]
set -euo pipefail
binary=${1:-build/release/tockmere}
runs=${2:-10}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$binary" "$runs"
fi
unset QT_QPA_PLATFORM

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$binary" &
    pid=$!
    until xdotool search --onlyvisible --pid "$pid" --name "Tockmere" >/dev/null 2>&1; do sleep 0.002; done
    times+=($(( ($(date +%s%N) - start) / 1000 )))
    kill "$pid"; wait "$pid" 2>/dev/null || true
done

"$binary" &
pid=$!
sleep 5
rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
threads=$(awk '/Threads/ {print $2}' "/proc/$pid/status")
kill "$pid"; wait "$pid" 2>/dev/null || true

sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$(( ${#sorted[@]} / 2 ))]}
printf 'runs: %d\n' "$runs"
awk -v med="$median" -v lo="${sorted[0]}" -v hi="${sorted[-1]}" \
    'BEGIN { printf "exec to mapped: median %.1f ms, min %.1f ms, max %.1f ms\n", med / 1000, lo / 1000, hi / 1000 }'
printf 'resident memory after 5 s: %d KiB, threads: %d\n' "$rss" "$threads"
