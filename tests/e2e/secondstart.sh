#!/usr/bin/env bash
# An installation whose main window was hidden starts with the window hidden (the desktop note and
# the tray icon show); a second start of the program shows it, stores that it is shown, and ends at
# once with status 0 while the first one runs on.
source "$(dirname "$0")/desktop.sh"

start_desktop
generate_installation 5 --desktop 1 --hidden
caption=$(data_of Notes.qvnl | jq -r '.items[] | select(.ShowOnDesktop) | .NoteCaption')
start_app
wait_for 120 window_of "$caption" || fail "the desktop window did not show"
wait_for 60 tray_icon || fail "the program's icon is not embedded in the tray host"
# Nothing shows that a window stays hidden: a while after the rest is up, it is still not there.
sleep 2
[ -z "$(main_window)" ] || fail "the hidden main window showed at the start"
data_is Options.qvod '.settings.ShowMainWindow == false' || fail "the start stored the hidden window as shown"

timeout 60 "$work/app/orvella" >"$work/second.log" 2>&1
second_exit=$?
[ "$second_exit" = 0 ] || fail "the second start ended with status $second_exit: $(cat "$work/second.log")"
wait_for 60 main_window || fail "the second start did not show the main window"
wait_for 30 data_is Options.qvod '.settings.ShowMainWindow' || fail "the shown main window was not stored as shown"
kill -0 "$app_pid" 2>/dev/null || fail "the first program ended"
e2e_passed=1
echo "second-start test passed"
