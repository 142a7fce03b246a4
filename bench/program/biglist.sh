#!/usr/bin/env bash
# The list at its limit: 200,000 notes (the most a list takes) in the main window. For each of
# ORVELLA_BENCH_RUNS (5) runs on a fresh desktop: "visible" is the launch until the main window is
# viewable, "answers" until the program then answers a window manager's ping (the list painted), with
# the RSS and CPU time one second after; then wheel clicks over the list, Ctrl+A and End, each timed
# until the program answers a ping; then SIGTERM sent at moments during a start, and how long the
# program takes to end. Per-action times inside the program are in bench/list_bench.cpp.
# Usage: biglist.sh RUN_DIR [NOTES]
set -euo pipefail
run_dir=$(cd "$1" && pwd)
notes=${2:-200000}
source "$(dirname "$0")/lib.sh"
build_xwatch
"$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$work/source" "$notes" >/dev/null

# timed_ms COMMAND...: runs an xdotool command and prints the milliseconds until the program answers.
# The watcher's ping may give up early while no X event comes; it is sent again then.
timed_ms() {
    local start try
    start=$(date +%s%N)
    xdotool "$@"
    for try in $(seq 1 200); do
        "$xwatch" ping "$main" 60 >/dev/null && break
        [ "$try" -lt 200 ] || { echo "no answer to the ping after: $*" >&2; exit 1; }
    done
    echo $((($(date +%s%N) - start) / 1000000))
}

visible=() answers=() rss=() cpu=() wheel=() select_all=() to_end=()
for run in $(seq 1 "$runs"); do
    start_desktop
    rm -rf "$work/app" && cp -r "$work/source" "$work/app"
    launch orvella 1 120 --title "Welcome!" -- "$work/app/orvella" || { echo "Orvella did not start" >&2; exit 1; }
    visible+=("$mapped") answers+=("$answered") rss+=("$(rss_of "$program_pid")")
    cpu+=("$(awk -v t="$(cpu_ticks_of "$program_pid")" -v hz="$clk_tck" 'BEGIN { printf "%.2f", t / hz }')")
    main=$(window_of "Welcome!")
    read -r left top width height <<<"$(xwininfo -id "$main" | awk '/Absolute upper-left X/ { x = $4 }
        /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')"
    xdotool mousemove $((left + width / 2)) $((top + height / 2 + 30))
    sleep 0.5
    wheel+=("$(timed_ms click --repeat 10 --delay 0 5)")
    # A click on the list gives it the keys.
    xdotool click 1 && sleep 0.3
    select_all+=("$(timed_ms key ctrl+a)")
    to_end+=("$(timed_ms key End)")
    echo "  run $run: visible $mapped s, answers $answered s, RSS ${rss[-1]} KiB, CPU ${cpu[-1]} s;" \
        "10 wheel clicks ${wheel[-1]} ms, Ctrl+A ${select_all[-1]} ms, End ${to_end[-1]} ms" >&2
    stop_program
    stop_desktop
done

# SIGTERM while the program starts, at moments from the load of the notes to a shown window.
ends=()
for delay in 0.3 0.6 1 1.5 3; do
    start_desktop
    rm -rf "$work/app" && cp -r "$work/source" "$work/app"
    "$work/app/orvella" >"$work/sigterm.log" 2>&1 &
    pid=$!
    sleep "$delay"
    sent=$(date +%s%N)
    kill -TERM "$pid"
    wait_for 30 ended "$pid" || { echo "SIGTERM $delay s after the start: still running" >&2; exit 1; }
    wait "$pid" 2>/dev/null || true
    ends+=("$((($(date +%s%N) - sent) / 1000000))")
    echo "  SIGTERM $delay s after the start: ended in ${ends[-1]} ms" >&2
    stop_desktop
done

echo "| notes | visible | answers | CPU until then | RSS | 10 wheel clicks | Ctrl+A | End | end after SIGTERM during the start (slowest) |"
echo "|---|---|---|---|---|---|---|---|---|"
printf '| %s | %s s | %s s | %s s | %s MiB | %s ms | %s ms | %s ms | %s ms |\n' "$notes" "$(median "${visible[@]}")" \
    "$(median "${answers[@]}")" "$(median "${cpu[@]}")" "$(awk -v k="$(median "${rss[@]}")" 'BEGIN { printf "%.0f", k / 1024 }')" \
    "$(median "${wheel[@]}")" "$(median "${select_all[@]}")" "$(median "${to_end[@]}")" \
    "$(printf '%s\n' "${ends[@]}" | sort -g | tail -n 1)"
