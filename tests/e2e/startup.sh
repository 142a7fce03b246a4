#!/usr/bin/env bash
# A generated installation of 50 notes, 5 of them on the desktop and 2 of those folded, starts with
# its main window, its icon embedded in the tray host and the 5 desktop windows at their stored
# places, the folded ones 31 pixels high. A desktop window dragged to a new place keeps it across
# SIGTERM and the next start.
source "$(dirname "$0")/desktop.sh"

# "key caption" of every desktop note, and whether it is folded, from the notes file.
desktop_notes() {
    data_of Notes.qvnl | jq -r '.items[] | select(.ShowOnDesktop) | "\(.Key) \(.Unfold) \(.NoteCaption)"'
}

# Waits for the desktop window of every desktop note at its stored place and size.
check_desktop_windows() {
    local key unfold caption x y height
    while read -r key unfold caption; do
        read -r x y <<<"$(unpack_point "$(placement_value "FMF$key" Pos)")"
        height=150
        [ "$unfold" = false ] && height=31
        wait_for 60 window_at "$caption" "$x $y 200 $height" ||
            fail "the desktop window of \"$caption\" is at $(geometry_of "$(window_of "$caption")"), not $x $y 200 $height"
    done <<<"$(desktop_notes)"
}

start_desktop
generate_installation 50 --desktop 5 --folded 2
[ "$(desktop_notes | wc -l)" = 5 ] && [ "$(desktop_notes | grep -c ' false ')" = 2 ] ||
    fail "the installation does not hold 5 desktop notes, 2 folded: $(desktop_notes)"
start_app
wait_for 120 main_window || fail "the main window did not show"
wait_for 60 tray_icon || fail "the program's icon is not embedded in the tray host"
check_desktop_windows

# An unfolded desktop window dragged by its caption bar to a free place.
read -r key _ caption <<<"$(desktop_notes | grep ' true ' | head -n 1)"
drag_window "$(window_of "$caption")" 100 12 300 450
wait_for 20 window_at "$caption" "300 450 200 150" ||
    fail "the desktop window of \"$caption\" could not be dragged: $(geometry_of "$(window_of "$caption")")"
kill -TERM "$app_pid"
wait_app 60
[ "$app_exit" = 0 ] || fail "SIGTERM ended the program with status $app_exit"
[ "$(placement_value "FMF$key" Pos)" = "$(pack_point 300 450)" ] ||
    fail "the dragged window's place was not stored: $(cat "$work/app/FormStat.qvfs")"

start_app
wait_for 120 main_window || fail "the main window did not show at the second start"
check_desktop_windows
e2e_passed=1
echo "start-up test passed"
