#!/usr/bin/env bash
# The X requests a desktop note window costs: the program starts under xtrace (which relays its
# connection to the real display and logs every request) once with N notes in the list and none on
# the desktop, once with the same N notes all on the desktop, on fresh desktops with openbox. The
# log is cut when every window has been viewable for a second (before the shut-down), and the
# difference between the two runs, divided by N, is what one desktop window costs: requests in all,
# round trips (requests the program waited for an answer to), windows created (the note's own and
# the user-time window the window manager asks for), destroyed and mapped, property writes and
# messages sent through the root window (window-manager state changes). xtrace cannot relay shared
# memory, so the program draws through plain image requests here (QT_XCB_NO_MITSHM); they are
# counted with the rest.
# Usage: xrequests.sh RUN_DIR [N]      (N defaults to 100; XTRACE_KEEP=DIR keeps the two logs there)
set -euo pipefail
run_dir=$(cd "$1" && pwd)
count=${2:-100}
source "$(dirname "$0")/lib.sh"
build_xwatch
command -v xtrace >/dev/null || { echo "xtrace is not installed (Debian package xtrace)" >&2; exit 1; }

xtrace_pid=""
stop_xtrace() {
    [ -n "$xtrace_pid" ] || return 0
    kill "$xtrace_pid" 2>/dev/null || true
    wait "$xtrace_pid" 2>/dev/null || true
    xtrace_pid=""
}
trap 'stop_xtrace; cleanup' EXIT

# count_requests LOG: "requests replies creates destroys maps property-writes sent-events" of
# every connection in the log.
count_requests() {
    awk '
        $0 ~ /^[0-9]+:<:[0-9a-f]+: *[0-9]+: / { requests++
            if ($0 ~ /: CreateWindow /) creates++
            if ($0 ~ /: DestroyWindow /) destroys++
            if ($0 ~ /: MapWindow /) maps++
            if ($0 ~ /: ChangeProperty /) props++
            if ($0 ~ /: SendEvent /) sends++ }
        $0 ~ /^[0-9]+:>:[0-9a-f]+:[0-9]+: Reply to / { replies++ }
        END { printf "%d %d %d %d %d %d %d\n", requests, replies, creates, destroys, maps, props, sends }' "$1"
}

# run_case DESKTOP: one start with $count notes, DESKTOP of them on the desktop; prints the counts.
run_case() {
    local desktop=$1 fake n lines
    "$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$work/app" "$count" --desktop "$desktop" >/dev/null
    start_desktop
    for n in $(seq 1 50); do
        fake=$((RANDOM % 800 + 100))
        [ -e "/tmp/.X$fake-lock" ] || [ -e "/tmp/.X11-unix/X$fake" ] || break
    done
    # xtrace adds to an existing log.
    rm -f "$work/xtrace.log"
    xtrace -n -k -d "$DISPLAY" -D ":$fake" -o "$work/xtrace.log" >"$work/xtrace.out" 2>&1 &
    xtrace_pid=$!
    wait_for 30 test -e "/tmp/.X11-unix/X$fake" || { echo "xtrace did not start" >&2; exit 1; }
    if [ "$desktop" -eq 0 ]; then
        launch orvella 1 300 --title "Welcome!" -- env DISPLAY=":$fake" QT_XCB_NO_MITSHM=1 "$work/app/orvella" || { echo "timeout" >&2; exit 1; }
    else
        launch orvella $((desktop + 1)) 300 --exclude "Starting" -- env DISPLAY=":$fake" QT_XCB_NO_MITSHM=1 "$work/app/orvella" ||
            { echo "timeout" >&2; exit 1; }
    fi
    # Everything up to here is the start; the shut-down that follows is not counted.
    lines=$(wc -l <"$work/xtrace.log")
    head -n "$lines" "$work/xtrace.log" >"$work/start.log"
    [ -z "${XTRACE_KEEP:-}" ] || cp "$work/start.log" "$XTRACE_KEEP/start-$desktop.log"
    stop_program
    stop_xtrace
    stop_desktop
    count_requests "$work/start.log"
}

read -r r0 q0 c0 d0 m0 p0 s0 <<<"$(run_case 0)"
read -r r1 q1 c1 d1 m1 p1 s1 <<<"$(run_case "$count")"
per() { awk -v a="$1" -v b="$2" -v n="$count" 'BEGIN { printf "%.2f", (b - a) / n }'; }
echo "| $count notes | requests | round trips | windows created | destroyed | mapped | property writes | events sent |"
echo "|---|---|---|---|---|---|---|---|"
echo "| none on the desktop | $r0 | $q0 | $c0 | $d0 | $m0 | $p0 | $s0 |"
echo "| all on the desktop | $r1 | $q1 | $c1 | $d1 | $m1 | $p1 | $s1 |"
echo "| per desktop window | $(per "$r0" "$r1") | $(per "$q0" "$q1") | $(per "$c0" "$c1") | $(per "$d0" "$d1") | $(per "$m0" "$m1") | $(per "$p0" "$p1") | $(per "$s0" "$s1") |"
