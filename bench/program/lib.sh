# Shared by the whole-program benchmarks (sourced). Each measured run gets a desktop of its own, as
# the end-to-end tests build it: a fresh Xvfb display with openbox and trayer, plus a pulseaudio
# server with a null sink so that an alarm plays somewhere. Every process started here is ended by
# its id; the work folder goes when the script ends.
set -u

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$bench_dir/../../tests/e2e/xdisplay.sh"
work=$(mktemp -d)
desktop_pids=()
program_pid=""
clk_tck=$(getconf CLK_TCK)
runs=${ORVELLA_BENCH_RUNS:-5}

cleanup() {
    stop_program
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

start_desktop() {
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
    openbox >"$work/openbox.log" 2>&1 &
    desktop_pids+=($!)
    wait_for 60 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "openbox did not start" >&2; exit 1; }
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

# Ends the program started by the watcher (not a child of this shell: it is waited for by its id).
stop_program() {
    [ -n "$program_pid" ] || return 0
    kill "$program_pid" 2>/dev/null || true
    wait_for 60 ended "$program_pid" || kill -9 "$program_pid" 2>/dev/null || true
    program_pid=""
}

# launch CLASS COUNT TIMEOUT [watcher options] -- COMMAND...: starts COMMAND on the current desktop
# and sets "mapped" and "answered" (seconds, see xwatch.c) and program_pid. False on a timeout.
launch() {
    local out
    out=$("$xwatch" start "$1" "$2" "$3" "$work/pid" "${@:4}")
    program_pid=$(cat "$work/pid")
    read -r mapped answered <<<"$out"
    [ "$mapped" != timeout ]
}

# Resident set of a process in KiB.
rss_of() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# User plus system CPU time of a process and its threads, in clock ticks.
cpu_ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The median of the numbers given (the lower middle one for an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The id of the visible window whose title starts with the given text.
window_of() {
    local w
    w=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1) || true
    [ -n "$w" ] && echo "$w"
}
