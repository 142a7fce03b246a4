#!/usr/bin/env bash
# On a desktop without a tray (stock GNOME, a bare window manager) the main window is never hidden:
# a stored "Show Main Window" off is not applied at the start, closing the window puts it in the task
# bar (iconic), and it comes back from there. A tray that starts later is used from then on, found
# without the program asking on a timer: closing hides the window to it; when that tray ends, the
# hidden window comes back to the task bar.
ORVELLA_E2E_NO_TRAY=1
source "$(dirname "$0")/desktop.sh"

iconic() { xprop -id "$1" WM_STATE | grep -q "window state: Iconic"; }
normal() { xprop -id "$1" WM_STATE | grep -q "window state: Normal"; }
# The main window in the task bar; giving up or taking a task-bar button may make it a new X window.
iconic_main_window() {
    local v
    for v in $(xdotool search --name '^Welcome!' 2>/dev/null); do
        iconic "$v" 2>/dev/null && echo "$v" && return 0
    done
    return 1
}

start_desktop
generate_installation 3 --hidden
start_app
wait_for 120 main_window || fail "without a tray the hidden main window did not show"

start_tray
tray_pid=${started[-1]}
wait_for 30 tray_icon || fail "the program's icon did not appear in a tray started later"
wait_for 30 main_window || fail "the main window went away when a tray appeared"
w=$(main_window)
timeout 30 xdotool windowactivate --sync "$w" || fail "the main window could not be activated"
# The window manager's close, as the window's own close button does.
xdotool key alt+F4
wait_for 30 sh -c "[ -z \"\$(xdotool search --onlyvisible --name '^Welcome!')\" ]" ||
    fail "with a tray, closing did not hide the window"
kill "$tray_pid"
wait_for 30 iconic_main_window || fail "the window hidden to a tray that ended did not come back to the task bar"

w=$(iconic_main_window)
xdotool windowactivate "$w"
wait_for 30 normal "$w" || fail "the window did not come back from the task bar"
timeout 30 xdotool windowactivate --sync "$w" || fail "the main window could not be activated"
xdotool key alt+F4
wait_for 30 iconic "$w" || fail "closing did not put the window in the task bar: $(xprop -id "$w" WM_STATE)"
kill -0 "$app_pid" || fail "the program ended"
data_is Options.qvod '.settings.ShowMainWindow == false' || fail "the setting was changed"
e2e_passed=1
echo "no-tray test passed"
