#!/usr/bin/env bash
# Under a tray that speaks StatusNotifierItem (KDE Plasma, GNOME with AppIndicator) a click on the
# icon sends Activate, and no double click ever comes: that one click shows the hidden main window
# and stores it as shown. A watcher of the test's own stands in for the desktop's.
source "$(dirname "$0")/desktop.sh"

start_desktop
start_bus_service watcher org.kde.StatusNotifierWatcher
generate_installation 3 --hidden
start_app
wait_for 120 test -s "$work/watcher.log" || fail "the program registered no tray item: $(cat "$work/app.log")"
[ -z "$(main_window)" ] || fail "the hidden main window showed at the start"
"$(dirname "$0")/desktopbus.py" activate "$(head -n 1 "$work/watcher.log")" ||
    fail "the tray item took no Activate"
wait_for 30 main_window || fail "Activate did not show the hidden main window"
wait_for 30 data_is Options.qvod '.settings.ShowMainWindow == true' || fail "the shown window was not stored as shown"
e2e_passed=1
echo "tray test passed"
