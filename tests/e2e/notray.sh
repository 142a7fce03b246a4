#!/usr/bin/env bash
# On a desktop without a tray (stock GNOME, a bare window manager) the main window is never hidden:
# a stored "Show Main Window" off is not applied at the start, closing the window puts it in the task
# bar (iconic), and it comes back from there.
ORVELLA_E2E_NO_TRAY=1
source "$(dirname "$0")/desktop.sh"

iconic() { xprop -id "$1" WM_STATE | grep -q "window state: Iconic"; }
normal() { xprop -id "$1" WM_STATE | grep -q "window state: Normal"; }

start_desktop
generate_installation 3 --hidden
start_app
wait_for 120 main_window || fail "without a tray the hidden main window did not show"
w=$(main_window)
timeout 30 xdotool windowactivate --sync "$w" || fail "the main window could not be activated"
# The window manager's close, as the window's own close button does.
xdotool key alt+F4
wait_for 30 iconic "$w" || fail "closing did not put the window in the task bar: $(xprop -id "$w" WM_STATE)"
kill -0 "$app_pid" || fail "the program ended"
data_is Options.qvod '.settings.ShowMainWindow == false' || fail "the setting was changed"
xdotool windowactivate "$w"
wait_for 30 normal "$w" || fail "the window did not come back from the task bar"
e2e_passed=1
echo "no-tray test passed"
