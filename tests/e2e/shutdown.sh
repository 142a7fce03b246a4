#!/usr/bin/env bash
# "Shut Down Orvella" from the tray menu, as a user chooses it: the program ends with status 0,
# stores the main window's placement and leaves nothing in its runtime folder. The first start
# shows the main window fully on screen, away from the edges, and it stays there.
# With ORVELLA_E2E_WRAPPER (for example "valgrind --error-exitcode=99") the program runs under it.
source "$(dirname "$0")/desktop.sh"

start_desktop
# shellcheck disable=SC2086 # the wrapper is a command line of its own
start_app ${ORVELLA_E2E_WRAPPER:-}
wait_for 120 main_window || fail "the main window did not show"
close_first_start_tour
read -r left top width height <<<"$(geometry_of "$(main_window)")"
[ "$width" = 300 ] && [ "$height" = 530 ] || fail "the main window is ${width}x${height}, not 300x530"
right_gap=$((1280 - left - width))
[ "$left" -gt 0 ] && [ "$top" -gt 0 ] && [ $((top + height)) -lt 800 ] && [ "$right_gap" -ge 20 ] ||
    fail "the first start placed the main window at $left,$top"
[ $((top - (800 - height - top))) -le 2 ] && [ $((top - (800 - height - top))) -ge -2 ] ||
    fail "the main window is not centred from top to bottom (top $top)"
# The cursor far away for a while: a window at no edge does not scroll out.
xdotool mousemove 600 700
sleep 2
main_left_is "$left" || fail "the main window moved by itself from $left"

shut_down_from_tray
wait_app 120
[ "$app_exit" = 0 ] || fail "the shut-down ended with status $app_exit: $(cat "$work/app.log")"
[ "$(placement_value ORVA_FormMain Pos)" = "$(pack_point "$left" "$top")" ] ||
    fail "the stored placement is not the window's: $(cat "$work/app/FormStat.qvfs")"
[ -z "$(left_in_runtime)" ] || fail "left behind in the runtime folder: $(left_in_runtime)"
e2e_passed=1
echo "shut-down test passed"
