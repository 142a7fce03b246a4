# shellcheck shell=bash
# Shared by the whole-program benchmarks (sourced). Each measured run gets a desktop of its own, as
# the end-to-end tests build it: a fresh Xvfb display with openbox (unless asked for none) and
# trayer, plus a pulseaudio server with a null sink so that an alarm plays somewhere. Every process
# started here is ended by its id; the work folder goes when the script ends.
set -u

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$bench_dir/../../tests/e2e/xdisplay.sh"
work=$(mktemp -d)
desktop_pids=()
program_pid=""
clk_tck=$(getconf CLK_TCK)
runs=${ORVELLA_BENCH_RUNS:-5}

cleanup() {
    stop_program 60
    stop_desktop
    rm -rf "$work"
}
trap cleanup EXIT

# Installs what the benchmarks need beyond the build's own packages (never part of the README's
# commands): the peer program, strace, pulseaudio and the X11 headers for the watcher.
install_bench_deps() {
    local p missing=() sudo_cmd=()
    for p in xpad strace pulseaudio libx11-dev xvfb openbox trayer xdotool x11-utils imagemagick; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The watcher that times windows becoming visible (see xwatch.c).
build_xwatch() {
    xwatch="$work/xwatch"
    cc -O2 -o "$xwatch" "$bench_dir/xwatch.c" -lX11
}

# start_desktop [nowm]: a fresh desktop; with "nowm" no window manager runs on it (the program's
# windows are then mapped by the X server alone). xvfb_pid and wm_pid (empty without one) are set.
# shellcheck disable=SC2120 # most callers want the default
start_desktop() {
    local wm=${1:-wm}
    start_xvfb desktop_pids 1280x800x24 "$work/xvfb.log" || { echo "no X display could be started" >&2; exit 1; }
    # A private home and runtime folder per desktop: the program's single-instance lock, xpad's
    # configuration and pulseaudio's socket all live there. Orvella keeps its data in the generated
    # installation it runs from ($work/app), as a portable copy does.
    export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
    export ORVELLA_DATA_DIR="$work/app"
    unset XDG_DATA_HOME
    rm -rf "$HOME" "$XDG_RUNTIME_DIR"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    xvfb_pid=${desktop_pids[0]} wm_pid=""
    if [ "$wm" != nowm ]; then
        openbox >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        desktop_pids+=("$wm_pid")
        wait_for 60 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "openbox did not start" >&2; exit 1; }
    fi
    trayer --edge top --align right --widthtype pixel --width 100 --height 24 --SetDockType true \
        >"$work/trayer.log" 2>&1 &
    desktop_pids+=($!)
    wait_for 60 xdotool search --onlyvisible --class trayer || { echo "trayer did not start" >&2; exit 1; }
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        --load="module-null-sink sink_name=bench" \
        --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse.sock auth-anonymous=1" \
        >"$work/pulse.log" 2>&1 &
    desktop_pids+=($!)
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse.sock"
    wait_for 30 pactl info || { echo "pulseaudio did not start" >&2; exit 1; }
}

stop_desktop() {
    local i
    for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
        kill "${desktop_pids[i]}" 2>/dev/null || true
        wait "${desktop_pids[i]}" 2>/dev/null || true
    done
    desktop_pids=()
}

# True once the process is gone or only waits to be reaped by init.
ended() { ! kill -0 "$1" 2>/dev/null || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

# stop_program [SECONDS]: ends the program started by the watcher (not a child of this shell: it is
# waited for by its id), with SIGKILL when SIGTERM has not ended it within SECONDS (60).
# shellcheck disable=SC2120 # most callers want the default
stop_program() {
    [ -n "$program_pid" ] || return 0
    kill "$program_pid" 2>/dev/null || true
    wait_for "${1:-60}" ended "$program_pid" || kill -9 "$program_pid" 2>/dev/null || true
    program_pid=""
}

# launch CLASS COUNT TIMEOUT [watcher options] -- COMMAND...: starts COMMAND on the current desktop
# and sets launched_ns (the clock before the start, in ns), program_pid, "mapped" and "answered" (seconds, see xwatch.c), "sight_cpu" (seconds) and
# "sight_rss" (KiB) when every window was visible. False on a timeout: "mapped" is then "timeout"
# and "answered" the time every window was last seen visible, or "-".
launch() {
    local out
    launched_ns=$(date +%s%N)
    out=$("$xwatch" start "$1" "$2" "$3" "$work/pid" "${@:4}")
    program_pid=$(cat "$work/pid")
    read -r mapped answered sight_cpu sight_rss <<<"$out"
    [ "$mapped" != timeout ]
}

# settle_rss PID: waits until the resident set of PID stops growing, sampled every 0.2 s: settled
# once it has not grown by more than ORVELLA_BENCH_RSS_SLACK KiB (64) over the sample at its last
# growth for ORVELLA_BENCH_RSS_QUIET seconds (5), at most ORVELLA_BENCH_RSS_CAP seconds (120). Sets
# "settled_rss" (KiB, the highest sample), "settled_after" (seconds from the last launch, or from
# the call when there was none, until the last growth) and "settled_capped" (yes when the cap ended
# the wait).
settle_rss() {
    local pid=$1 slack=${ORVELLA_BENCH_RSS_SLACK:-64} quiet=${ORVELLA_BENCH_RSS_QUIET:-5}
    local cap=${ORVELLA_BENCH_RSS_CAP:-120} start now last_growth rss peak ref
    start=$(date +%s%N)
    last_growth=$start
    peak=$(rss_of "$pid") || peak=0
    ref=$peak
    settled_capped=no
    while :; do
        sleep 0.2
        now=$(date +%s%N)
        rss=$(rss_of "$pid" 2>/dev/null) || break
        if [ "$rss" -gt $((ref + slack)) ]; then
            last_growth=$now ref=$rss
        fi
        [ "$rss" -le "$peak" ] || peak=$rss
        [ $((now - last_growth)) -lt $((quiet * 1000000000)) ] || break
        if [ $((now - start)) -ge $((cap * 1000000000)) ]; then
            settled_capped=yes
            break
        fi
    done
    settled_rss=$peak
    settled_after=$(awk -v d=$((last_growth - ${launched_ns:-$start})) 'BEGIN { printf "%.1f", d / 1e9 }')
}

# Resident set of a process in KiB.
rss_of() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# User plus system CPU time of a process and its threads, in clock ticks.
cpu_ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The same in seconds.
cpu_seconds_of() { awk -v t="$(cpu_ticks_of "$1")" -v hz="$clk_tck" 'BEGIN { printf "%.2f", t / hz }'; }

# KiB as MiB with one decimal.
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# The machine's state for the record: cores and the load averages.
machine_state() { echo "nproc $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"; }

# The median of the numbers given (the lower middle one for an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The id of the visible window whose title starts with the given text.
window_of() {
    local w
    w=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1) || true
    [ -n "$w" ] && echo "$w"
}
