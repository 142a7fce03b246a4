#!/usr/bin/env bash
# The main window parked at a screen edge slides out to its 3-pixel strip exactly, under a window
# manager that keeps the windows it manages on screen, and comes back when the cursor touches the
# strip: at the left edge (x = 3 - 300) and at the right edge (x = 1280 - 3).
source "$(dirname "$0")/desktop.sh"

start_desktop
start_app
wait_for 60 main_window || fail "the main window did not show"
close_first_start_tour

drag_main_to -100 150
xdotool mousemove 640 700
wait_for 30 main_left_is -297 || fail "the window did not slide out to -297: $(geometry_of "$(main_window)")"
sleep 1
main_left_is -297 || fail "the window did not stay out: $(geometry_of "$(main_window)")"
xdotool mousemove 1 300
wait_for 30 main_left_is 0 || fail "touching the strip did not bring the window back: $(geometry_of "$(main_window)")"
# Back in, the window is in the window manager's care again, above the others.
w=$(main_window)
xwininfo -id "$w" | grep -q "Override Redirect State: no" || fail "the window came back outside the manager's care"
xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the window came back without its top-most state"

drag_main_to 1200 150
xdotool mousemove 640 700
wait_for 30 main_left_is 1277 || fail "the window did not slide out to 1277: $(geometry_of "$(main_window)")"
xdotool mousemove 1278 300
wait_for 30 main_left_is 980 || fail "the window did not come back to 980: $(geometry_of "$(main_window)")"
e2e_passed=1
echo "slide test passed"
