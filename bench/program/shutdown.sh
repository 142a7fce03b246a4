#!/usr/bin/env bash
# Shut-down with many desktop windows: the program starts from a generated installation with every
# note on the desktop and, once every window is visible, gets SIGTERM (the session's end); timed is
# the signal until the process has ended, every window freed and its placement stored. The stored
# sections are counted afterwards, and how often the placement store was replaced (strace). The
# program's own CPU time from the signal to its end (perf stat), and the X server's and the window
# manager's over the same time, show where the shut-down's time goes on a busy machine.
# ORVELLA_BENCH_RUNS runs per case, medians.
# Usage: shutdown.sh RUN_DIR [DESKTOP_WINDOWS...]   (default 1000)
set -euo pipefail
run_dir=$(cd "$1" && pwd)
shift
source "$(dirname "$0")/lib.sh"
build_xwatch
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000)

now_ns() { date +%s%N; }

echo "| desktop windows | shut-down (median) | runs | program CPU (median) | X server + openbox CPU (median) | placement sections stored | store replaced |"
echo "|---|---|---|---|---|---|---|"
for count in "${counts[@]}"; do
    source_dir="$work/inst-$count"
    [ -d "$source_dir" ] || "$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$source_dir" "$count" \
        --desktop "$count" >/dev/null
    times=() cpus=() others=() sections="" renames=""
    for run in $(seq 1 "$runs"); do
        start_desktop
        rm -rf "$work/app" && cp -r "$source_dir" "$work/app"
        launch orvella $((count + 1)) 600 --exclude "Starting" -- "$work/app/orvella" ||
            { echo "  $count windows, run $run: no start within the time" >&2; stop_program; stop_desktop; continue; }
        # The store's replacements are counted in the last run only: strace slows what it watches.
        tracer=""
        if [ "$run" = "$runs" ]; then
            strace -f -e trace=rename,renameat,renameat2 -o "$work/renames.txt" -p "$program_pid" 2>/dev/null &
            tracer=$!
            sleep 1
        fi
        perf stat -e task-clock -x, -o "$work/cpu.txt" -p "$program_pid" 2>/dev/null &
        counter=$!
        sleep 0.5
        others0=$(($(cpu_ticks_of "$xvfb_pid") + $(cpu_ticks_of "$wm_pid")))
        t0=$(now_ns)
        kill -TERM "$program_pid"
        wait_for 300 ended "$program_pid" || { echo "  $count windows, run $run: did not end" >&2; }
        t1=$(now_ns)
        others1=$(($(cpu_ticks_of "$xvfb_pid") + $(cpu_ticks_of "$wm_pid")))
        others+=("$(awk -v t=$((others1 - others0)) -v hz="$clk_tck" 'BEGIN { printf "%.2f", t / hz }')")
        program_pid=""
        wait "$counter" 2>/dev/null || true
        cpus+=("$(awk -F, '/task-clock/ { printf "%.3f", $1 / 1000 }' "$work/cpu.txt")")
        if [ -n "$tracer" ]; then
            wait "$tracer" 2>/dev/null || true
            renames=$(grep -c 'FormStat\.qvfs"' "$work/renames.txt" || true)
        fi
        times+=("$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.3f", d / 1e9 }')")
        sections=$(grep -c '^\[FMF' "$work/app/FormStat.qvfs" || true)
        echo "  $count windows, run $run: shut-down ${times[-1]} s, program CPU ${cpus[-1]} s, X + WM CPU ${others[-1]} s, $sections sections stored" >&2
        stop_desktop
    done
    [ ${#times[@]} -gt 0 ] || continue
    printf '| %s | %s s | %s | %s s | %s s | %s | %s |\n' "$count" "$(median "${times[@]}")" "${times[*]}" \
        "$(median "${cpus[@]}")" "$(median "${others[@]}")" \
        "$sections" "${renames:-?}"
done
