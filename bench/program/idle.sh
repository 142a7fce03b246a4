#!/usr/bin/env bash
# Idle cost with 100 notes on the desktop and the clock running, Orvella and xpad with the same
# notes: CPU over 60 seconds (user plus system time of all threads, from /proc/PID/stat) after a
# 5-second settle, then the wake-ups over 10 seconds counted by strace (poll and ppoll calls, and
# the writes that go to the X server and elsewhere). Orvella twice: with its main window shown, and
# with it parked (dragged to the left screen edge, slid out to its strip, the cursor away).
# ORVELLA_BENCH_RUNS runs each, medians.
# Usage: idle.sh RUN_DIR
set -euo pipefail
run_dir=$(cd "$1" && pwd)
source "$(dirname "$0")/lib.sh"
build_xwatch
cpu_seconds=${ORVELLA_BENCH_IDLE_SECONDS:-60}

# measure LABEL: the idle figures of program_pid, one table row per run on stderr, a line of
# "cpu_percent polls writes" on stdout.
measure() {
    local t0 t1 trace polls writes cpu
    sleep 5
    t0=$(cpu_ticks_of "$program_pid")
    sleep "$cpu_seconds"
    t1=$(cpu_ticks_of "$program_pid")
    cpu=$(awk -v d=$((t1 - t0)) -v hz="$clk_tck" -v s="$cpu_seconds" 'BEGIN { printf "%.3f", 100 * d / hz / s }')
    trace="$work/strace.txt"
    timeout -s INT 10 strace -f -c -o "$trace" -p "$program_pid" >/dev/null 2>&1 || true
    polls=$(awk '$NF == "poll" || $NF == "ppoll" { n += $4 } END { print n + 0 }' "$trace")
    writes=$(awk '$NF == "write" || $NF == "writev" || $NF == "sendmsg" { n += $4 } END { print n + 0 }' "$trace")
    echo "  $1: CPU $cpu % ($((t1 - t0)) ticks in $cpu_seconds s), $polls polls and $writes writes in 10 s" >&2
    echo "$cpu $polls $writes"
}

row() { # PROGRAM STATE then lines of "cpu polls writes"
    local name=$1 state=$2 c=() p=() w=() line
    shift 2
    for line in "$@"; do
        read -r a b d <<<"$line"
        c+=("$a") p+=("$b") w+=("$d")
    done
    printf '| %s | 100 notes, all on the desktop%s | %s %% | %s | %s |\n' "$name" "$state" "$(median "${c[@]}")" \
        "$(median "${p[@]}")" "$(median "${w[@]}")"
}

# Left edge and top of a window on the screen.
left_top_of() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'; }

# Drags the main window by its caption bar against the left screen edge and moves the cursor away,
# so that it slides out to its 3-pixel strip; true once it is out.
park_main() {
    local w left top step
    w=$(window_of "Welcome!") || return 1
    read -r left top <<<"$(left_top_of "$w")"
    xdotool mousemove $((left + 150)) $((top + 25)) mousedown 1
    for step in 1 2 3 4 5; do
        xdotool mousemove $((left + 150 + (-100 - left) * step / 5)) $((top + 25))
        sleep 0.05
    done
    xdotool mouseup 1
    xdotool mousemove 640 400
    # Sliding out may give the window a new id: it is looked up again each time.
    parked() {
        local now
        now=$(window_of "Welcome!") || return 1
        [ "$(left_top_of "$now" | cut -d' ' -f1)" -lt 0 ]
    }
    wait_for 30 parked && sleep 2 && parked
}

orvella=() parked=() xpad=()
for run in $(seq 1 "$runs"); do
    start_desktop
    "$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$work/app" 100 --desktop 100 >/dev/null
    launch orvella 101 120 --exclude "Starting" -- "$work/app/orvella" || { echo "Orvella did not start" >&2; exit 1; }
    orvella+=("$(measure "Orvella run $run")")
    if park_main; then
        parked+=("$(measure "Orvella parked at $(left_top_of "$(window_of "Welcome!")"), run $run")")
    else
        echo "  Orvella run $run: the main window did not park" >&2
    fi
    stop_program
    stop_desktop
    start_desktop
    "$bench_dir/xpad-notes.sh" "$HOME" 100
    launch xpad 100 300 -- xpad || { echo "xpad did not start" >&2; exit 1; }
    xpad+=("$(measure "xpad run $run")")
    stop_program
    stop_desktop
done
echo "| program | case | CPU over ${cpu_seconds} s (median) | poll/ppoll calls in 10 s | write/writev/sendmsg calls in 10 s |"
echo "|---|---|---|---|---|"
row Orvella ", main window shown" "${orvella[@]}"
[ ${#parked[@]} -eq 0 ] || row Orvella ", main window parked" "${parked[@]}"
row xpad "" "${xpad[@]}"
