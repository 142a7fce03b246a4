# Shared by the end-to-end tests (sourced): a private desktop as a user meets it, on its own Xvfb
# display with openbox as window manager and trayer as tray host, a sound server with a null output
# for the tests that listen, and the program started from a temporary copy of the runnable folder
# or from a generated installation. Every process started here is ended by its id on exit.
# Waits poll for a condition with a generous limit: the tests run on loaded machines.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/xdisplay.sh"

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

# A private session bus, as a desktop session has: the program and Qt find it, and nothing of the
# machine's own bus, or of a bus launched on demand, meets the test. Its socket is in the work folder.
start_session_bus() {
    mkdir -p "$work/bus"
    dbus-daemon --session --fork --address="unix:path=$work/bus/socket" --print-address=3 --print-pid=4 \
        3>"$work/bus/address" 4>"$work/bus/pid" || fail "no session bus could be started"
    started+=("$(cat "$work/bus/pid")")
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus/address")
    export DBUS_SESSION_BUS_ADDRESS
}

# Whether a service of that name is on the private session bus.
bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q "boolean true"
}

# Starts one of the test's stand-ins for a desktop service (tests/e2e/desktopbus.py) and waits for
# it on the bus: "watcher" (a StatusNotifierItem tray) or "notifications"; its log is $work/NAME.log.
start_bus_service() {
    "$(dirname "${BASH_SOURCE[0]}")/desktopbus.py" "$1" "$work/$1.log" >"$work/$1.err" 2>&1 &
    started+=($!)
    wait_for 30 bus_has "$2" || fail "the test's $1 did not start: $(cat "$work/$1.err")"
}

# What the program left in its runtime folder (its lock and socket); other things there are not its.
left_in_runtime() {
    ls -A "$XDG_RUNTIME_DIR" | grep '^orvella'
}

# A tray host (trayer) on the top right; its process id is the last of started.
start_tray() {
    local attempt
    for attempt in 1 2 3; do
        trayer --edge top --align right --widthtype pixel --width 100 --height 24 --SetDockType true \
            >>"$work/trayer.log" 2>&1 &
        started+=($!)
        wait_for 20 xdotool search --onlyvisible --class trayer && return 0
        # Now and then a trayer starts and never maps its panel; another one does.
        kill "${started[-1]}" 2>/dev/null
        wait "${started[-1]}" 2>/dev/null
        unset 'started[-1]'
    done
    fail "trayer did not start"
}

# The display: ORVELLA_E2E_SCREEN sets another screen size (the screenshots at 200 % want a larger one).
# ORVELLA_E2E_NO_TRAY=1 starts no tray host, as on a desktop without a tray.
start_desktop() {
    start_session_bus
    start_xvfb started "${ORVELLA_E2E_SCREEN:-1280x800x24}" "$work/xvfb.log" || fail "no X display could be started"
    openbox >"$work/openbox.log" 2>&1 &
    started+=($!)
    wait_for 60 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
    [ "${ORVELLA_E2E_NO_TRAY:-0}" = 1 ] || start_tray
    # Every start gets a private home and runtime folder: the single-instance lock and socket go
    # there. The program keeps its data in its copy ($work/app), as a portable copy does, unless a
    # test says otherwise; nothing reaches the user's own data folder.
    export HOME="$work/home"
    export XDG_RUNTIME_DIR="$work/runtime"
    export XDG_CONFIG_HOME="$work/config"
    export ORVELLA_DATA_DIR="$work/app"
    unset XDG_DATA_HOME
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    rm -rf "$work/app"
    cp -r "$run_dir" "$work/app"
    rm -f "$work/app/Options.qvod" "$work/app/FormStat.qvfs"
}

# Replaces the program's copy with a generated installation: the arguments are those of
# scripts/make-installation.sh after its two folders (NOTES, then --desktop N and the like).
generate_installation() {
    "$(dirname "${BASH_SOURCE[0]}")/../../scripts/make-installation.sh" "$run_dir" "$work/app" "$@" \
        >"$work/installation.log" 2>&1 || fail "no generated installation: $(cat "$work/installation.log")"
}

# A sound server whose one output is a null sink: the program plays to it as to a sound card, and
# every open stream shows as a sink input. Its socket and state stay in the work folder.
start_sound() {
    export PULSE_RUNTIME_PATH="$work/pulse"
    export PULSE_SERVER="unix:$work/pulse/native"
    mkdir -p "$PULSE_RUNTIME_PATH"
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
        --load="module-null-sink sink_name=e2e_null" >"$work/pulseaudio.log" 2>&1 &
    started+=($!)
    wait_for 60 pactl info || fail "the sound server did not start: $(cat "$work/pulseaudio.log")"
}

# Whether some stream plays to the null sink, and whether none does; both false when the server
# cannot be asked.
sound_playing() {
    local inputs
    inputs=$(pactl list short sink-inputs) && [ -n "$inputs" ]
}
sound_silent() {
    local inputs
    inputs=$(pactl list short sink-inputs) && [ -z "$inputs" ]
}

# Starts the program (with an optional wrapper such as valgrind) and remembers its id.
start_app() {
    "$@" "$work/app/orvella" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# Whether the process holds back or catches SIGTERM, as the program does from the first lines of
# its main function on; before that (the loader, a sanitizer's runtime starting up) the signal's
# default action ends it, which no program can change.
holds_end_signal() {
    local mask
    # Until the exec the process is a copy of this shell, with this shell's handlers.
    [ "$(readlink "/proc/$1/exe")" != "$(readlink "/proc/$$/exe")" ] || return 1
    for mask in $(awk '/^Sig(Blk|Cgt):/ { print $2 }' "/proc/$1/status" 2>/dev/null); do
        (((16#$mask >> 14) & 1)) && return 0
    done
    return 1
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

# True when the window that has the keyboard is the one whose title starts with the given text:
# keys sent before the window manager hands it over go elsewhere.
has_keyboard() {
    local w
    w=$(xdotool getwindowfocus 2>/dev/null) && xdotool getwindowname "$w" 2>/dev/null | grep -q "^$1"
}

# True when the window whose title starts with the given text is at "left top width height".
window_at() {
    local w
    w=$(window_of "$1") && [ "$(geometry_of "$w")" = "$2" ]
}

# Waits until the main window's left edge is at x (the window is found again each time: leaving the
# window manager's care gives it a new native window).
main_left_is() {
    local w
    w=$(main_window)
    [ -n "$w" ] && [ "$(geometry_of "$w" | cut -d ' ' -f 1)" = "$1" ]
}

# drag_window WINDOW DX DY X Y: drags a window by the point (DX, DY) inside it so that its top-left
# corner lands near (X, Y).
drag_window() {
    local left top step
    read -r left top _ _ <<<"$(geometry_of "$1")"
    xdotool mousemove $((left + $2)) $((top + $3)) mousedown 1
    for step in 1 2 3 4 5; do
        xdotool mousemove $((left + $2 + ($4 - left) * step / 5)) $((top + $3 + ($5 - top) * step / 5))
        sleep 0.05
    done
    xdotool mouseup 1
}

# Drags the main window by its caption bar so that its top-left corner lands near (x, y).
drag_main_to() {
    drag_window "$(main_window)" 150 25 "$1" "$2"
}

# Clicks at (DX, DY) inside a window.
click_in() {
    local left top
    read -r left top _ _ <<<"$(geometry_of "$1")"
    xdotool mousemove $(($2 + left)) $(($3 + top)) click 1
}

# Makes the main window the active one, with the cursor resting on its note list, as a user who
# is about to work in it.
work_in_main_window() {
    local w left top width height
    w=$(main_window) || fail "no main window"
    timeout 30 xdotool windowactivate --sync "$w" || fail "the main window could not be activated"
    read -r left top width height <<<"$(geometry_of "$w")"
    xdotool mousemove $((left + width / 2)) $((top + height / 2))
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

# "left top width height" of the program's icon embedded in the tray host: it sits inside the
# host's window, deeper than xdotool searches, and the host's window tree knows it. The alarm's
# own icon comes and goes right of it; the first one found is the program's.
tray_icon() {
    local host
    for host in $(xdotool search --class trayer 2>/dev/null); do
        xwininfo -tree -id "$host"
    done | awk '/"Orvella - Notes System": \("orvella"/ {
        split($(NF - 1), size, /[x+]/); split($NF, at, /[+]/); if (size[1] <= 32) { print at[2], at[3], size[1], size[2]; exit } }' |
        grep .
}

# The colour of a pixel of the screen, as #RRGGBB. Each look takes a screenshot: wait for a pixel
# with a short limit.
pixel_at() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n 1 | awk '{ print $3 }'
}

# The point a packed point of the placement store stands for, as "x y".
unpack_point() {
    local p=$1 signs
    signs=$((p / 4000000))
    p=$((p % 4000000))
    echo "$(((p % 2000) * (signs % 10 == 1 ? -1 : 1))) $(((p / 2000) * (signs / 10 == 1 ? -1 : 1)))"
}

# The JSON of one of the program's data files (Notes.qvnl, Options.qvod, ...).
data_of() {
    "$work/app/orvella-data" dump "$work/app/$1"
}

# data_is FILE FILTER: true when the jq filter gives true on the data file; it may be read while the
# program replaces it, which it does by renaming a complete new file over the old one.
data_is() {
    [ "$(data_of "$1" | jq -r "$2")" = true ]
}

# Right-clicks the program's icon in the tray and waits for its menu.
open_tray_menu() {
    local icon left top width height
    icon=$(tray_icon) || fail "no tray icon"
    read -r left top width height <<<"$icon"
    xdotool mousemove $((left + width / 2)) $((top + height / 2)) click 3
    wait_for 20 popup_menu_open || fail "the tray menu did not open"
}

# True while one of the program's menus is open: an override-redirect window of the program that
# is not its main window, taller than an icon in the tray or a tool tip.
popup_menu_open() {
    local w
    for w in $(xdotool search --onlyvisible --classname orvella 2>/dev/null); do
        xwininfo -id "$w" | grep -q "Override Redirect State: yes" || continue
        xdotool getwindowname "$w" | grep -q "^Welcome!" && continue
        [ "$(geometry_of "$w" | cut -d ' ' -f 4)" -gt 60 ] && return 0
    done
    return 1
}

# Chooses the last entry of the tray menu ("Shut Down Orvella").
shut_down_from_tray() {
    open_tray_menu
    xdotool key Up key Return
}
