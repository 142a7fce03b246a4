#!/usr/bin/env bash
# The main window parked at a screen edge slides out to its 3-pixel strip exactly, under a window
# manager that keeps the windows it manages on screen, and comes back when the cursor touches the
# strip: at the left edge (x = 3 - 300) and at the right edge (x = 1280 - 3), where it also stays
# above a window put over it.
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
# Out of the window manager's care, the strip stays above a window that is put over it (here one that
# no manager stacks either), so that the cursor can still touch it.
strip=$(pixel_at 1278 300)
timeout 60 xmessage -xrm '*overrideRedirect: True' -geometry 60x700+1230+40 "over the strip" >/dev/null 2>&1 &
started+=($!)
cover_shown() { xwininfo -root -tree | grep -q '60x700+1230+40'; }
wait_for 20 cover_shown || fail "the covering window did not show"
strip_on_top() { [ "$(pixel_at 1278 300)" = "$strip" ]; }
wait_for 10 strip_on_top || fail "the strip stayed under the window put over it"
kill "${started[-1]}"
xdotool mousemove 1278 300
wait_for 30 main_left_is 980 || fail "the window did not come back to 980: $(geometry_of "$(main_window)")"
e2e_passed=1
echo "slide test passed"
