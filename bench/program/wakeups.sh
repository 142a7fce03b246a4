#!/usr/bin/env bash
# Wake-ups of the idle program, 100 notes on the desktop and the clock running, with the main
# window shown and with it parked (dragged against the right screen edge, the cursor taken away,
# slid out to its 3-pixel strip), and xpad with the same notes. For each state: CPU over the
# measured time (user plus system ticks of all threads, /proc/PID/stat; and, finer, the time its
# threads were on a CPU, the first field of /proc/PID/task/*/schedstat) and wake-ups per second,
# counted without a tracer as the times a thread of the program was put on a CPU (the third field
# of /proc/PID/task/*/schedstat, summed over the threads). ORVELLA_BENCH_WAKEUP_SECONDS sets the
# time (60 by default), ORVELLA_BENCH_RUNS the runs (medians), ORVELLA_BENCH_THREADS=1 adds the
# wake-ups of each thread to the log, and ORVELLA_BENCH_STRACE=1 a 10-second strace of the calls
# that wait (poll, ppoll, epoll_wait, futex, nanosleep). ORVELLA_BENCH_ALARM_IN=S gives note 1 a
# deadline S seconds ahead, so that the list's one-second tick for notes with a time to come runs.
# Usage: wakeups.sh RUN_DIR
set -euo pipefail
run_dir=$(cd "$1" && pwd)
source "$(dirname "$0")/lib.sh"
build_xwatch
seconds=${ORVELLA_BENCH_WAKEUP_SECONDS:-60}

# "tid name runs ns" of every thread: the times it has been put on a CPU and its time on a CPU.
threads_of() {
    local t
    for t in /proc/"$1"/task/*; do
        printf '%s %s %s\n' "${t##*/}" "$(cat "$t/comm" 2>/dev/null)" "$(awk '{ print $3, $1 }' "$t/schedstat" 2>/dev/null)"
    done
}

# The runs and the time on a CPU between two lists of threads, per thread ("name runs ns"): a
# thread that started meanwhile counts from 0, one that ended meanwhile is left out.
runs_between() {
    awk 'NR == FNR { runs[$1] = $3; ns[$1] = $4; next }
        $3 != "" { print $2, $3 - (($1 in runs) ? runs[$1] : 0), $4 - (($1 in ns) ? ns[$1] : 0) }' "$1" "$2"
}

# measure LABEL: "cpu_percent wakeups_per_second" of program_pid over the measured time.
measure() {
    local t0 t1 cpu rate runs oncpu
    sleep 5
    threads_of "$program_pid" >"$work/threads0"
    t0=$(cpu_ticks_of "$program_pid")
    sleep "$seconds"
    t1=$(cpu_ticks_of "$program_pid")
    threads_of "$program_pid" >"$work/threads1"
    runs=$(runs_between "$work/threads0" "$work/threads1" | awk '{ n += $2 } END { print n + 0 }')
    # The clock ticks' resolution (one tick is 0.033 % over 30 s) is coarser than an idle program's
    # use; the schedule statistics count nanoseconds.
    oncpu=$(runs_between "$work/threads0" "$work/threads1" |
        awk -v s="$seconds" '{ n += $3 } END { printf "%.4f", 100 * n / 1e9 / s }')
    cpu=$(awk -v d=$((t1 - t0)) -v hz="$clk_tck" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * d / hz / s }')
    rate=$(awk -v d="$runs" -v s="$seconds" 'BEGIN { printf "%.2f", d / s }')
    echo "  $1: CPU $cpu % ($((t1 - t0)) ticks; $oncpu % on a CPU by the schedule statistics), $rate wake-ups/s ($runs in $seconds s)" >&2
    if [ "${ORVELLA_BENCH_THREADS:-0}" = 1 ]; then
        runs_between "$work/threads0" "$work/threads1" |
            awk -v s="$seconds" '$2 > 0 { printf "    %-16s %.2f/s, %.2f ms on a CPU\n", $1, $2 / s, $3 / 1e6 }' >&2
    fi
    if [ "${ORVELLA_BENCH_STRACE:-0}" = 1 ]; then
        timeout -s INT 10 strace -f -c -e trace=poll,ppoll,epoll_wait,futex,nanosleep,clock_nanosleep \
            -o "$work/strace.txt" -p "$program_pid" >/dev/null 2>&1 || true
        sed 's/^/    /' "$work/strace.txt" >&2
    fi
    echo "$cpu $rate $oncpu"
}

main_window() { window_of "Welcome!"; }
left_of() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $4 }'; }
main_left_is() {
    local w
    w=$(main_window) && [ "$(left_of "$w")" = "$1" ]
}

# Drags the main window by its caption bar against the right edge and takes the cursor away; true
# once it has slid out to its strip.
park_main_window() {
    local w left top step
    w=$(main_window) || return 1
    read -r left top <<<"$(xwininfo -id "$w" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')"
    xdotool mousemove $((left + 150)) $((top + 25)) mousedown 1
    for step in 1 2 3 4 5; do
        xdotool mousemove $((left + 150 + (1200 - left) * step / 5)) $((top + 25))
        sleep 0.05
    done
    xdotool mouseup 1
    xdotool mousemove 2 795
    wait_for 30 main_left_is 1277
}

row() { # PROGRAM STATE then lines of "cpu wakeups oncpu"
    local name=$1 state=$2 c=() w=() o=() line a b d
    shift 2
    for line in "$@"; do
        read -r a b d <<<"$line"
        c+=("$a") w+=("$b") o+=("$d")
    done
    printf '| %s | %s | %s %% | %s %% | %s |\n' "$name" "$state" "$(median "${c[@]}")" "$(median "${o[@]}")" "$(median "${w[@]}")"
}

shown=() parked=() xpad=()
for run in $(seq 1 "$runs"); do
    start_desktop
    "$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$work/app" 100 --desktop 100 \
        ${ORVELLA_BENCH_ALARM_IN:+--alarm-in "$ORVELLA_BENCH_ALARM_IN"} >/dev/null
    launch orvella 101 120 --exclude "Starting" -- "$work/app/orvella" || { echo "Orvella did not start" >&2; exit 1; }
    # The cursor rests on the desktop, away from every window.
    xdotool mousemove 2 795
    shown+=("$(measure "Orvella run $run, main window shown")")
    park_main_window || { echo "the main window did not park" >&2; exit 1; }
    parked+=("$(measure "Orvella run $run, main window parked")")
    stop_program
    stop_desktop
    start_desktop
    "$bench_dir/xpad-notes.sh" "$HOME" 100
    launch xpad 100 300 -- xpad || { echo "xpad did not start" >&2; exit 1; }
    xdotool mousemove 2 795
    xpad+=("$(measure "xpad run $run")")
    stop_program
    stop_desktop
done
echo "| program | main window | CPU over ${seconds} s (median) | on a CPU (median) | wake-ups per second (median) |"
echo "|---|---|---|---|---|"
row Orvella shown "${shown[@]}"
row Orvella parked "${parked[@]}"
row xpad "—" "${xpad[@]}"
