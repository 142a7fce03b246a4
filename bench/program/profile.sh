#!/usr/bin/env bash
# Where the time of a start-up or of an idle minute goes: perf (installed here when missing) samples
# the program on a private desktop with a generated installation, and the hottest symbols (self
# time) and the callers of the program's own code are printed.
#   profile.sh RUN_DIR startup NOTES DESKTOP   from the launch until the windows are visible
#   profile.sh RUN_DIR idle NOTES DESKTOP      30 seconds of idle time after the start
#   profile.sh RUN_DIR shutdown NOTES DESKTOP  from SIGTERM (the session's end) until the process ends
#                                              (at most ORVELLA_BENCH_PROFILE_CAP seconds, 300)
#   profile.sh RUN_DIR flushes NOTES DESKTOP   where the start-up's writes to the X server come from
#                                              (each writev with its call chain, inclusive shares)
set -euo pipefail
run_dir=$(cd "$1" && pwd)
what=$2 notes=$3 desktop=$4
source "$(dirname "$0")/lib.sh"
if ! command -v perf >/dev/null; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends linux-perf
fi
build_xwatch
start_desktop
"$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$work/app" "$notes" --desktop "$desktop" >/dev/null
data="$work/perf.data"
record=(-F 1999 -g)
# shellcheck disable=SC2054 # the comma belongs to perf's option
[ "$what" = flushes ] && record=(-e syscalls:sys_enter_writev --call-graph dwarf,16384)
if [ "$what" = startup ] || [ "$what" = flushes ]; then
    # perf starts the program; the watcher stops it once every window is visible.
    if [ "$desktop" -eq 0 ]; then watch=(1 --title "Welcome!"); else watch=($((desktop + 1)) --exclude Starting); fi
    launch orvella "${watch[0]}" 600 "${watch[@]:1}" -- perf record "${record[@]}" -o "$data" -- "$work/app/orvella" ||
        { echo "no start within the time" >&2; }
    echo "visible after $mapped s (under perf)" >&2
    # CPU time spent until then by the program, the X server and the window manager.
    app_pid=$(pgrep -P "$program_pid" -x orvella | head -n 1)
    printf 'CPU seconds until visible: program %s, Xvfb %s, openbox %s\n' \
        "$(awk -v t="$(cpu_ticks_of "$app_pid")" -v hz="$clk_tck" 'BEGIN { print t / hz }')" \
        "$(cpu_seconds_of "$xvfb_pid")" \
        "$(cpu_seconds_of "$wm_pid")"
    # The program is killed outright: its shut-down is no part of the start (and may take long), and
    # perf writes its data once the program is gone.
    kill -9 "$app_pid" 2>/dev/null || true
    wait_for 120 ended "$program_pid" || kill -9 "$program_pid" 2>/dev/null || true
    program_pid=""
elif [ "$what" = shutdown ]; then
    launch orvella $((desktop + 1)) 600 --exclude Starting -- "$work/app/orvella"
    sleep 2
    perf record "${record[@]}" -o "$data" -p "$program_pid" 2>/dev/null &
    recorder=$!
    sleep 1
    kill -TERM "$program_pid"
    if ! wait_for "${ORVELLA_BENCH_PROFILE_CAP:-300}" ended "$program_pid"; then
        echo "did not end within ${ORVELLA_BENCH_PROFILE_CAP:-300} s; the profile stops there" >&2
        kill -INT "$recorder" 2>/dev/null || true
        wait "$recorder" 2>/dev/null || true
        kill -9 "$program_pid" 2>/dev/null || true
    fi
    program_pid=""
    wait "$recorder" 2>/dev/null || true
else
    launch orvella $((desktop + 1)) 600 --exclude Starting -- "$work/app/orvella"
    sleep 5
    perf record -F 499 -g -o "$data" -p "$program_pid" -- sleep 30 2>/dev/null
fi
if [ "$what" = flushes ]; then
    perf report -i "$data" --children --sort symbol --percent-limit 3 --stdio -g none 2>/dev/null | grep -v '^#' |
        grep -v '^$' | head -n 60
    exit 0
fi
perf report -i "$data" --no-children --sort dso,symbol --percent-limit 0.7 --stdio -g none 2>/dev/null | grep -v '^#' | grep -v '^$' | head -n 45
echo "--- by library"
perf report -i "$data" --no-children --sort dso --stdio -g none 2>/dev/null | grep -v '^#' | grep -v '^$' | head -n 12
echo "--- by thread/process"
perf report -i "$data" --no-children --sort comm --stdio -g none 2>/dev/null | grep -v '^#' | grep -v '^$' | head -n 8
echo "--- children (inclusive) of the program's own and Qt's top symbols"
perf report -i "$data" --children --sort symbol --percent-limit 4 --stdio -g none 2>/dev/null | grep -v '^#' | grep -v '^$' | head -n 45
