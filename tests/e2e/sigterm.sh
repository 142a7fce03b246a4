#!/usr/bin/env bash
# SIGTERM (what a session sends its programs when it ends) runs the same orderly shut-down as the
# tray menu: status 0, the window's placement stored, nothing left in the runtime folder.
source "$(dirname "$0")/desktop.sh"

start_desktop
start_app
wait_for 60 main_window || fail "the main window did not show"
close_first_start_tour
drag_main_to 500 200
wait_for 20 main_left_is 500 || fail "the main window could not be dragged: $(geometry_of "$(main_window)")"
read -r left top _ _ <<<"$(geometry_of "$(main_window)")"
kill -TERM "$app_pid"
wait_app 60
[ "$app_exit" = 0 ] || fail "SIGTERM ended the program with status $app_exit"
[ "$(placement_value ORVA_FormMain Pos)" = "$(pack_point "$left" "$top")" ] ||
    fail "the placement after SIGTERM is not the window's ($left,$top): $(cat "$work/app/FormStat.qvfs")"
[ -z "$(left_in_runtime)" ] || fail "left behind in the runtime folder: $(left_in_runtime)"
e2e_passed=1
echo "SIGTERM test passed"
