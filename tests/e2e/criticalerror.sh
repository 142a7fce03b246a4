#!/usr/bin/env bash
# A start that fails shows its critical-error box above everything, also above the top-most splash
# window, under a window manager; answering it ends the program.
source "$(dirname "$0")/desktop.sh"

start_desktop
rm -f "$work/app/Notes.qvnl"
start_app
wait_for 60 window_of "Orvella Critical Error" || fail "no critical-error box appeared"
box=$(window_of "Orvella Critical Error")
# The top of the manager's stacking order is the box, and the splash is gone.
top_window=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //')
[ "$((top_window))" = "$box" ] || fail "the box is not the top window (top: $top_window, box: $box)"
[ -z "$(window_of "Starting Orvella")" ] || fail "the splash window still shows over the box"
xdotool windowactivate --sync "$box" key --window "$box" Return 2>/dev/null || xdotool key --window "$box" Return 2>/dev/null
wait_app 30
[ "$app_exit" != 0 ] || fail "a failed start ended with status 0"
e2e_passed=1
echo "critical-error test passed"
