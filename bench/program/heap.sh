#!/usr/bin/env bash
# The heap a desktop note window costs: the program starts with N notes in the list, once with none
# on the desktop and once with all of them there, on fresh desktops with openbox; when every window
# has been viewable for a second and the program has then been left alone for SETTLE seconds, a
# probe preloaded into it (heapprobe.c) reads the C heap in use (mallinfo2: the arena's bytes in
# use, and the large blocks the allocator maps by themselves, such as images that do not go through
# shared memory). The difference divided by N is what one desktop window costs. ORVELLA_BENCH_RUNS
# (default 3) runs of each case, medians.
# Usage: heap.sh RUN_DIR [N]      (N defaults to 100; SETTLE, default 3, from the environment)
set -euo pipefail
run_dir=$(cd "$1" && pwd)
count=${2:-100}
settle=${SETTLE:-3}
source "$(dirname "$0")/lib.sh"
runs=${ORVELLA_BENCH_RUNS:-3}
build_xwatch
cc -O2 -shared -fPIC -o "$work/heapprobe.so" "$bench_dir/heapprobe.c" -lpthread

# run_case DESKTOP: prints "in-use mmapped" in bytes once the program with DESKTOP windows settled.
run_case() {
    local desktop=$1 probe="$work/heap"
    "$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$work/app" "$count" --desktop "$desktop" >/dev/null
    start_desktop
    rm -f "$probe" "$probe.fifo"
    if [ "$desktop" -eq 0 ]; then
        launch orvella 1 300 --title "Welcome!" -- env ORVELLA_HEAP_PROBE="$probe" LD_PRELOAD="$work/heapprobe.so" \
            "$work/app/orvella" || { echo "timeout" >&2; exit 1; }
    else
        launch orvella $((desktop + 1)) 300 --exclude "Starting" -- env ORVELLA_HEAP_PROBE="$probe" \
            LD_PRELOAD="$work/heapprobe.so" "$work/app/orvella" || { echo "timeout" >&2; exit 1; }
    fi
    sleep "$settle"
    echo >"$probe.fifo"
    wait_for 10 test -s "$probe" || { echo "the probe did not answer" >&2; exit 1; }
    cat "$probe"
    stop_program
    stop_desktop
}

kib() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1024 }'; }
in0=() map0=() in1=() map1=()
for run in $(seq 1 "$runs"); do
    read -r a b <<<"$(run_case 0)"
    in0+=("$a") map0+=("$b")
    read -r a b <<<"$(run_case "$count")"
    in1+=("$a") map1+=("$b")
    echo "  run $run: none on the desktop $(kib "${in0[-1]}") + $(kib "${map0[-1]}") KiB," \
        "all on the desktop $(kib "${in1[-1]}") + $(kib "${map1[-1]}") KiB (arena in use + mapped blocks)" >&2
done
m_in0=$(median "${in0[@]}") m_map0=$(median "${map0[@]}") m_in1=$(median "${in1[@]}") m_map1=$(median "${map1[@]}")
per() { awk -v a="$1" -v b="$2" -v n="$count" 'BEGIN { printf "%.1f", (b - a) / n / 1024 }'; }
echo "| $count notes (medians of $runs runs) | heap in use (arena) | mapped blocks |"
echo "|---|---|---|"
echo "| none on the desktop | $(kib "$m_in0") KiB | $(kib "$m_map0") KiB |"
echo "| all on the desktop | $(kib "$m_in1") KiB | $(kib "$m_map1") KiB |"
echo "| per desktop window | $(per "$m_in0" "$m_in1") KiB | $(per "$m_map0" "$m_map1") KiB |"
