#!/usr/bin/env bash
# The program as a screen reader meets it: the AT-SPI bus on the private session bus, Qt's bridge
# on (QT_ACCESSIBILITY, QT_LINUX_ACCESSIBILITY_ALWAYS_ON), the accessible tree of the main window
# and of a desktop note dumped and checked (tests/e2e/access.py), and a note marked done through
# its "done" button's AT-SPI action, checked in the notes file; then the first note's alarm rings,
# which the note tells the screen reader.
source "$(dirname "$0")/desktop.sh"

start_desktop
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
started+=($!)
wait_for 30 bus_has org.a11y.Bus || fail "the AT-SPI bus did not start: $(cat "$work/atspi.log")"
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Four notes; the first one on the desktop, with a deadline whose alarm rings once the tree was read.
generate_installation 4 --desktop 1 --alarm-in 45
start_app
wait_for 120 main_window || fail "the main window did not show"

"$(dirname "$0")/access.py" dump "$work/tree.txt" 2>"$work/access.err" ||
    fail "the accessible tree reads wrong ($work/tree.txt): $(cat "$work/access.err")"

caption=$("$(dirname "$0")/access.py" done 2>"$work/access.err") ||
    fail "no done button could be pressed: $(cat "$work/access.err")"
wait_for 30 data_is Notes.qvnl "[.items[] | select(.NoteCaption == \"$caption\") | .Finished] == [true]" ||
    fail "pressing \"done\" of \"$caption\" through AT-SPI did not mark it done in the notes file"
"$(dirname "$0")/access.py" ringing 2>"$work/access.err" ||
    fail "the ringing alarm was not told: $(cat "$work/access.err")"
e2e_passed=1
echo "screen reader test passed"
