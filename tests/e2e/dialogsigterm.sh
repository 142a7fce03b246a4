#!/usr/bin/env bash
# The session ends (SIGTERM) while the program waits for the user in one of its dialogs, a file
# dialog, a message box, a dialog inside a dialog or a menu: every case ends with status 0, with
# the main window's placement stored and nothing left in the runtime folder, and no sanitizer
# report when the program was built with one. ORVELLA_E2E_CASES picks cases by name.
source "$(dirname "$0")/desktop.sh"

# The main menu by its key, then an entry counted from the bottom: 2 About, 3 Help, 4 Tour,
# 5 Preferences, 7 Import, 8 Export All.
from_main_menu() {
    work_in_main_window
    xdotool key Menu
    wait_for 20 popup_menu_open || fail "the Menu key did not open the main menu"
    xdotool key $(printf 'Up %.0s' $(seq "$1")) Return
}
open_about() { from_main_menu 2; }
open_tour() { from_main_menu 4; }
open_preferences() { from_main_menu 5; }
open_import() { from_main_menu 7; }
open_save_as() { from_main_menu 8; }
open_categories() {
    work_in_main_window
    xdotool key Menu
    wait_for 20 popup_menu_open || fail "the Menu key did not open the main menu"
    xdotool key Down Return
}
# Deleting the selected notes asks first.
open_delete_question() {
    work_in_main_window
    xdotool key ctrl+a Delete
}
# The file chosen in the import's file dialog is read, merged, and the result is shown.
open_import_result() {
    "$work/app/orvella-data" export "$work/library.ovl" --app-path "$work/app" >"$work/export.log" 2>&1 ||
        fail "no library to import: $(cat "$work/export.log")"
    open_import
    wait_for 30 has_keyboard "Open" || fail "the import's file dialog did not take the keyboard"
    # The dialog opens in the program's working folder, the work folder.
    xdotool type --delay 20 "library.ovl"
    xdotool key Return
}
# A question of the category manager (Delete, Alt+E), over it.
open_category_question() {
    open_categories
    wait_for 30 has_keyboard "Category Manager" || fail "no category manager opened"
    xdotool key alt+e
}
# The tray menu stays open over the preferences.
open_tray_menu_over_preferences() {
    open_preferences
    wait_for 30 has_keyboard "Preferences" || fail "no preferences dialog opened"
    open_tray_menu
}
tray_menu_shown() { popup_menu_open && window_of "Preferences"; }

# name | what the user does | the window that then waits (title) or a check
cases=(
    "about|open_about|About Orvella"
    "tour|open_tour|Getting Started"
    "preferences|open_preferences|Preferences"
    "categories|open_categories|Category Manager"
    "import-file-dialog|open_import|Open"
    "save-as|open_save_as|Save As"
    "message-box|open_delete_question|Confirm deletion"
    "import-result|open_import_result|Import Result"
    "question-in-category-manager|open_category_question|Confirm deletion"
    "tray-menu-over-dialog|open_tray_menu_over_preferences|"
)

start_desktop
generate_installation 5
cp -r "$work/app" "$work/installation"
passed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name open waiting <<<"$entry"
    [ -n "${ORVELLA_E2E_CASES:-}" ] && [[ " $ORVELLA_E2E_CASES " != *" $name "* ]] && continue
    rm -rf "$work/app"
    cp -r "$work/installation" "$work/app"
    # File dialogs open here.
    cd "$work" || fail "no work folder"
    start_app ${ORVELLA_E2E_WRAPPER:-}
    wait_for 120 main_window || fail "$name: the main window did not show"
    wait_for 30 main_on_top || fail "$name: the main window is not up yet"
    read -r left top _ _ <<<"$(geometry_of "$(main_window)")"
    "$open"
    if [ -n "$waiting" ]; then
        wait_for 60 window_of "$waiting" || fail "$name: no window \"$waiting\" opened"
    else
        wait_for 30 tray_menu_shown || fail "$name: the tray menu did not open over the dialog"
    fi
    kill -TERM "$app_pid"
    wait_app 60
    [ "$app_exit" = 0 ] || fail "$name: SIGTERM ended the program with status $app_exit: $(tail -n 30 "$work/app.log")"
    [ "$(placement_value ORVA_FormMain Pos)" = "$(pack_point "$left" "$top")" ] ||
        fail "$name: the main window's placement ($left,$top) was not stored: $(cat "$work/app/FormStat.qvfs")"
    ! grep -q "Sanitizer\|runtime error" "$work/app.log" || fail "$name: sanitizer report: $(cat "$work/app.log")"
    [ -z "$(left_in_runtime)" ] || fail "$name: left behind in the runtime folder: $(left_in_runtime)"
    passed=$((passed + 1))
    echo "$name: passed"
done
[ "$passed" -gt 0 ] || fail "no case ran"
e2e_passed=1
echo "dialog SIGTERM test passed ($passed cases)"
