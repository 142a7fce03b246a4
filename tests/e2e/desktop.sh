# Shared by the end-to-end tests (sourced): a private desktop as a user meets it, on its own Xvfb
# display with openbox as window manager and trayer as tray host, and the program started from a
# temporary copy of the runnable folder. Every process started here is ended by its id on exit.
# Waits poll for a condition with a generous limit: the tests run on loaded machines.
set -u

run_dir=$1
work=$(mktemp -d)
started=()
app_pid=""

fail() {
    echo "FAILED: $*"
    [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null && echo "screen: $work/failure.png"
    exit 1
}

cleanup() {
    local pid
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[i]}" 2>/dev/null
    done
    for pid in $app_pid "${started[@]}"; do
        wait "$pid" 2>/dev/null
    done
    # A failing run keeps its folder (screenshot, logs) for a look.
    [ "${e2e_passed:-0}" = 1 ] && rm -rf "$work"
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: true as soon as COMMAND succeeds, false when the time is up.
wait_for() {
    local limit=$(($1 * 10)) n
    shift
    for ((n = 0; n < limit; n++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# The display: a free number picked at random from a high range, away from the low numbers that
# other X servers of the machine start with; a number taken meanwhile is given up for another.
# ORVELLA_E2E_SCREEN sets another screen size (the screenshots at 200 % want a larger one).
start_desktop() {
    local n attempt
    DISPLAY=""
    for attempt in $(seq 1 20); do
        n=$((RANDOM % 800 + 100))
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        # -noreset: a server that resets when its last client leaves refuses the next one for a moment.
        Xvfb ":$n" -screen 0 "${ORVELLA_E2E_SCREEN:-1280x800x24}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
        started+=($!)
        if wait_for 30 xdpyinfo -display ":$n" && kill -0 "${started[-1]}" 2>/dev/null; then
            export DISPLAY=":$n"
            break
        fi
        kill "${started[-1]}" 2>/dev/null
    done
    [ -n "$DISPLAY" ] || fail "no X display could be started"
    openbox >"$work/openbox.log" 2>&1 &
    started+=($!)
    wait_for 60 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
    trayer --edge top --align right --widthtype pixel --width 100 --height 24 --SetDockType true \
        >"$work/trayer.log" 2>&1 &
    started+=($!)
    wait_for 60 xdotool search --onlyvisible --class trayer || fail "trayer did not start"
    # Every start gets a private runtime folder: the single-instance lock and socket go there.
    export XDG_RUNTIME_DIR="$work/runtime"
    export XDG_CONFIG_HOME="$work/config"
    mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    rm -rf "$work/app"
    cp -r "$run_dir" "$work/app"
    rm -f "$work/app/Options.qvod" "$work/app/FormStat.qvfs"
}

# Starts the program (with an optional wrapper such as valgrind) and remembers its id.
start_app() {
    "$@" "$work/app/orvella" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# Waits for the program to end and sets app_exit to its exit status.
wait_app() {
    local limit=${1:-60}
    wait_for "$limit" sh -c "! kill -0 $app_pid" || fail "the program did not end"
    wait "$app_pid"
    app_exit=$?
    app_pid=""
}

# The id of the visible window whose title starts with the given text.
window_of() {
    local w
    w=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && echo "$w"
}

# "left top width height" of a window as the X server has it.
geometry_of() {
    [ -n "$1" ] || return 1
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

main_window() { window_of "Welcome!"; }
tour_window() { window_of "Getting Started"; }
tour_closed() { ! tour_window; }
main_on_top() { xprop -id "$(main_window)" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

# A first start opens the tour over the main window; Escape closes it, as a user who skips it does.
# The main window, held at normal priority while the tour was up, is then top-most again: the end of
# the modal show has run, and the window takes input.
close_first_start_tour() {
    local w
    wait_for 30 tour_window || fail "the first start did not open the tour"
    w=$(tour_window)
    xdotool windowactivate --sync "$w" >/dev/null 2>&1 || xdotool windowfocus --sync "$w" >/dev/null 2>&1
    xdotool key Escape
    wait_for 20 tour_closed || fail "Escape did not close the tour"
    wait_for 20 main_on_top || fail "the main window did not come back top-most after the tour"
}

# Waits until the main window's left edge is at x (the window is found again each time: leaving the
# window manager's care gives it a new native window).
main_left_is() {
    local w
    w=$(main_window)
    [ -n "$w" ] && [ "$(geometry_of "$w" | cut -d ' ' -f 1)" = "$1" ]
}

# Drags the main window by its caption bar so that its top-left corner lands near (x, y).
drag_main_to() {
    local w left top step
    w=$(main_window)
    read -r left top _ _ <<<"$(geometry_of "$w")"
    xdotool mousemove $((left + 150)) $((top + 25)) mousedown 1
    for step in 1 2 3 4 5; do
        xdotool mousemove $((left + 150 + ($1 - left) * step / 5)) $((top + 25 + ($2 - top) * step / 5))
        sleep 0.05
    done
    xdotool mouseup 1
}

# The value of a key in a section of the placement store.
placement_value() {
    awk -F '=' -v section="[$1]" -v key="$2" '{ sub(/\r$/, "") } $0 == section { inside = 1; next }
        /^\[/ { inside = 0 } inside && $1 == key { print $2 }' "$work/app/FormStat.qvfs"
}

# A packed point as the placement store writes it.
pack_point() {
    local x=$1 y=$2 s=0
    [ "$x" -lt 0 ] && s=$((s + 1)) && x=$((-x))
    [ "$y" -lt 0 ] && s=$((s + 10)) && y=$((-y))
    echo $((x + 2000 * y + 4000000 * s))
}

# Right-clicks the program's icon in the tray and chooses the last entry of its menu ("Shut Down Orvella").
shut_down_from_tray() {
    local icon left top width height
    # The icon sits inside the tray host's window, deeper than xdotool searches: the tree knows it.
    icon=$(xwininfo -root -tree | awk '/"Orvella - Notes System": \("orvella"/ {
        split($(NF - 1), size, /[x+]/); split($NF, at, /[+]/); if (size[1] <= 32) { print at[2], at[3], size[1], size[2]; exit } }')
    [ -n "$icon" ] || fail "no tray icon"
    read -r left top width height <<<"$icon"
    xdotool mousemove $((left + width / 2)) $((top + height / 2)) click 3
    # The menu is the program's one override-redirect window that is not its main window.
    wait_for 20 sh -c 'xdotool search --onlyvisible --classname orvella | while read -r w; do
        xwininfo -id "$w" | grep -q "Override Redirect State: yes" && ! xdotool getwindowname "$w" | grep -q "^Welcome!" &&
        echo "$w"; done | grep -q .' || fail "the tray menu did not open"
    xdotool key Up key Return
}
