#!/usr/bin/env bash
# Wheel scrolling through 10,000 notes in the main window's list: with the pointer over the list,
# 50 wheel clicks 20 ms apart (a fast turn of the wheel), then how long after the last click the
# program answers a ping (it has handled every click before it), and the program's CPU time per
# click; then a burst of 50 clicks sent at once and the time from the first click until the answer.
# Screenshots of the list before and after show that it moved. ORVELLA_BENCH_RUNS runs, medians.
# Usage: scroll.sh RUN_DIR [NOTES]
set -euo pipefail
run_dir=$(cd "$1" && pwd)
notes=${2:-10000}
source "$(dirname "$0")/lib.sh"
build_xwatch
"$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$work/source" "$notes" >/dev/null

# list_shot FILE: the main window as the screen shows it.
list_shot() { import -window "$main" "$1" 2>/dev/null; }

lag=() per_click=() burst=()
for run in $(seq 1 "$runs"); do
    start_desktop
    rm -rf "$work/app" && cp -r "$work/source" "$work/app"
    launch orvella 1 120 --title "Welcome!" -- "$work/app/orvella" || { echo "Orvella did not start" >&2; exit 1; }
    sleep 3
    wait_for 30 window_of "Welcome!" || { echo "no main window" >&2; exit 1; }
    main=$(window_of "Welcome!")
    read -r left top width height <<<"$(xwininfo -id "$main" | awk '/Absolute upper-left X/ { x = $4 }
        /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')"
    # The middle of the list, below the caption and tool bar.
    xdotool mousemove $((left + width / 2)) $((top + height / 2 + 30))
    sleep 1
    list_shot "$work/before.png"
    t0=$(cpu_ticks_of "$program_pid")
    xdotool click --repeat 50 --delay 20 5
    after_last=$("$xwatch" ping "$main" 60) || { echo "no answer to the ping after the clicks" >&2; exit 1; }
    t1=$(cpu_ticks_of "$program_pid")
    list_shot "$work/after.png"
    moved=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
    [ "${moved%% *}" != 0 ] || { echo "the list did not move" >&2; exit 1; }
    sleep 1
    start=$(date +%s%N)
    xdotool click --repeat 50 --delay 0 5
    answer=$("$xwatch" ping "$main" 60) || { echo "no answer to the ping after the burst" >&2; exit 1; }
    end=$(date +%s%N)
    lag+=("$(awk -v s="$after_last" 'BEGIN { printf "%.0f", s * 1000 }')")
    per_click+=("$(awk -v d=$((t1 - t0)) -v hz="$clk_tck" 'BEGIN { printf "%.1f", 1000 * d / hz / 50 }')")
    burst+=("$(((end - start) / 1000000))")
    echo "  run $run: answered ${lag[-1]} ms after the last paced click, CPU ${per_click[-1]} ms per click ($moved pixels changed); burst of 50 handled in ${burst[-1]} ms (ping $answer s)" >&2
    stop_program
    stop_desktop
done
echo "| case | answer after the last of 50 paced clicks (median) | CPU per click (median) | burst of 50 clicks handled in (median) |"
echo "|---|---|---|---|"
printf '| %s notes in the list | %s ms | %s ms | %s ms |\n' "$notes" "$(median "${lag[@]}")" "$(median "${per_click[@]}")" "$(median "${burst[@]}")"
