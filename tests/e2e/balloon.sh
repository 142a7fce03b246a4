#!/usr/bin/env bash
# Without a notification service the first alarm's balloon stands beside the alarm's icon where the
# XEmbed tray host (trayer, at the top right) put it: not at the screen's corner, where Qt believes
# an embedded icon is.
source "$(dirname "$0")/desktop.sh"

start_desktop
generate_installation 3 --alarm-in 3
start_app
balloon() { xdotool search --onlyvisible --name "^Your first alarm" 2>/dev/null | head -n 1 | grep .; }
wait_for 120 balloon || fail "no balloon showed"
read -r left top width height <<<"$(geometry_of "$(balloon)")"
read -r tray_left tray_top tray_width tray_height <<<"$(geometry_of "$(xdotool search --onlyvisible --class trayer | head -n 1)")"
[ "$top" -ge $((tray_top + tray_height)) ] && [ "$top" -le $((tray_top + tray_height + 16)) ] ||
    fail "the balloon's top is at $top, the tray's foot at $((tray_top + tray_height))"
[ $((left + width)) -ge "$tray_left" ] && [ "$left" -le $((tray_left + tray_width)) ] ||
    fail "the balloon ($left..$((left + width))) is not under the tray ($tray_left..$((tray_left + tray_width)))"
e2e_passed=1
echo "balloon test passed"
