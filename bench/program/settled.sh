#!/usr/bin/env bash
# Start-up with N notes all on the desktop, Orvella against xpad, each with openbox and without a
# window manager, in the same run: "visible" is the launch until every window is viewable (see
# xwatch.c), with the program's CPU time until then; then the program is left alone and its
# resident set (VmRSS, with its parts: anonymous, files, shared memory) sampled every half second
# until it has not grown for SETTLE seconds (default 5; at most 120 s), so that the windows' first
# paints, which come after they are viewable, are in it. "settled after" counts from the launch.
# ORVELLA_BENCH_RUNS (default 3) runs per row, medians. The "floor" rows time xfloor.c, a client
# that only makes and maps N windows with the same hints: what the X server and the window manager
# alone need for N windows.
# Usage: settled.sh RUN_DIR [N]      (N defaults to 1000; ORVELLA_BENCH_CASES picks rows from
#                                     "orvella-wm orvella-nowm xpad-wm xpad-nowm floor-wm floor-nowm")
set -euo pipefail
run_dir=$(cd "$1" && pwd)
count=${2:-1000}
settle=${SETTLE:-5}
source "$(dirname "$0")/lib.sh"
runs=${ORVELLA_BENCH_RUNS:-3}
build_xwatch
cc -O2 -o "$work/xfloor" "$bench_dir/xfloor.c" -lX11

# A desktop without a window manager: the display alone, with the private home start_desktop makes.
start_bare_desktop() {
    start_xvfb desktop_pids 1280x800x24 "$work/xvfb.log" || { echo "no X display could be started" >&2; exit 1; }
    export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
    export ORVELLA_DATA_DIR="$work/app"
    unset XDG_DATA_HOME PULSE_SERVER
    rm -rf "$HOME" "$XDG_RUNTIME_DIR"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# The VmRSS, RssAnon, RssFile and RssShmem of a process, in KiB.
rss_parts_of() { awk '/^(VmRSS|RssAnon|RssFile|RssShmem):/ { printf "%s ", $2 }' "/proc/$1/status"; }

# settle_rss PID: samples until the resident set has not grown for $settle seconds; prints
# "seconds-since-launch VmRSS RssAnon RssFile RssShmem cpu-seconds".
settle_rss() {
    local pid=$1 top=0 still=0 now parts rss
    for _ in $(seq 1 240); do
        parts=$(rss_parts_of "$pid")
        rss=${parts%% *}
        if [ "$rss" -gt "$top" ]; then top=$rss still=0; else still=$((still + 1)); fi
        [ "$still" -ge $((settle * 2)) ] && break
        sleep 0.5
    done
    now=$(date +%s.%N)
    printf '%s %s %s\n' "$(awk -v a="$now" -v b="$launched" 'BEGIN { printf "%.1f", a - b }')" "$parts" \
        "$(awk -v t="$(cpu_ticks_of "$pid")" -v hz="$clk_tck" 'BEGIN { printf "%.2f", t / hz }')"
}

# run_row PROGRAM WM: ORVELLA_BENCH_RUNS runs, one table row of medians.
run_row() {
    local program=$1 wm=$2 run v=() c=() s=() r=() an=() fi=() sh=() sc=() rest cpu
    for run in $(seq 1 "$runs"); do
        if [ "$wm" = openbox ]; then start_desktop; else start_bare_desktop; fi
        launched=$(date +%s.%N)
        if [ "$program" = Orvella ]; then
            rm -rf "$work/app" && cp -r "$work/inst" "$work/app"
            launch orvella $((count + 1)) 300 --exclude "Starting" -- "$work/app/orvella" || { echo "  timeout" >&2; stop_program; stop_desktop; continue; }
        elif [ "$program" = floor ]; then
            launch xfloor "$count" 300 -- "$work/xfloor" "$count" || { echo "  timeout" >&2; stop_program; stop_desktop; continue; }
        else
            "$bench_dir/xpad-notes.sh" "$HOME" "$count"
            launch xpad "$count" 600 -- xpad || { echo "  timeout" >&2; stop_program; stop_desktop; continue; }
        fi
        cpu=$(awk -v t="$(cpu_ticks_of "$program_pid")" -v hz="$clk_tck" 'BEGIN { printf "%.2f", t / hz }')
        read -r rest <<<"$(settle_rss "$program_pid")"
        read -r st rss anon file shm scpu <<<"$rest"
        v+=("$mapped") c+=("$cpu") s+=("$st") r+=("$rss") an+=("$anon") fi+=("$file") sh+=("$shm") sc+=("$scpu")
        echo "  $program, $wm, run $run: visible $mapped s (CPU $cpu s); settled after $st s: RSS $rss KiB" \
            "(anon $anon, file $file, shmem $shm), CPU $scpu s" >&2
        stop_program
        stop_desktop
    done
    [ ${#v[@]} -gt 0 ] || return 0
    mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
    printf '| %s | %s | %s s | %s s | %s s | %s MiB | %s / %s / %s MiB | %s s |\n' "$program" "$wm" "$(median "${v[@]}")" \
        "$(median "${c[@]}")" "$(median "${s[@]}")" "$(mib "$(median "${r[@]}")")" "$(mib "$(median "${an[@]}")")" \
        "$(mib "$(median "${fi[@]}")")" "$(mib "$(median "${sh[@]}")")" "$(median "${sc[@]}")"
}

"$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$work/inst" "$count" --desktop "$count" >/dev/null
echo "| program | window manager | visible | CPU until visible | settled after | settled RSS | anon / file / shmem | CPU until settled |"
echo "|---|---|---|---|---|---|---|---|"
for c in ${ORVELLA_BENCH_CASES:-orvella-wm orvella-nowm xpad-wm xpad-nowm floor-wm floor-nowm}; do
    case $c in
    orvella-wm) run_row Orvella openbox ;;
    orvella-nowm) run_row Orvella none ;;
    xpad-wm) run_row xpad openbox ;;
    xpad-nowm) run_row xpad none ;;
    floor-wm) run_row floor openbox ;;
    floor-nowm) run_row floor none ;;
    *) echo "unknown case $c" >&2 ;;
    esac
done
