# Shared by the end-to-end tests and the whole-program benchmarks (sourced): waiting for a
# condition, and a private Xvfb display on a free number.

# wait_for SECONDS COMMAND...: true as soon as COMMAND succeeds, false when the time is up. The
# limit is wall-clock time, however long each try takes: on a loaded machine a check that asks the
# X server many times can take longer than the pause between tries. COMMAND is tried once more
# after the time is up, so a slow last try still counts.
wait_for() {
    local deadline=$(($(date +%s%N) + $1 * 1000000000))
    shift
    while [ "$(date +%s%N)" -lt "$deadline" ]; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    "$@" >/dev/null 2>&1
}

# start_xvfb PIDS SCREEN LOG: starts Xvfb on a free display number picked at random from a high
# range, away from the low numbers that other X servers of the machine start with (a number taken
# meanwhile is given up for another), adds its id to the array named PIDS and exports DISPLAY;
# false when no display could be started.
start_xvfb() {
    local -n xvfb_pids=$1
    local n attempt
    DISPLAY=""
    for attempt in $(seq 1 20); do
        n=$((RANDOM % 800 + 100))
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        # -noreset: a server that resets when its last client leaves refuses the next one for a moment.
        Xvfb ":$n" -screen 0 "$2" -nolisten tcp -noreset >"$3" 2>&1 &
        xvfb_pids+=($!)
        if wait_for 30 xdpyinfo -display ":$n" && kill -0 "${xvfb_pids[-1]}" 2>/dev/null; then
            export DISPLAY=":$n"
            return 0
        fi
        kill "${xvfb_pids[-1]}" 2>/dev/null
    done
    return 1
}
