#!/usr/bin/env bash
# The dialogs from the keyboard, checked in the data files: the category manager from the main
# menu (F10) creates a category, renames it and ticks a note for it, whose frame then
# shows the new category; the preferences from the tray menu take a new snooze amount, counted up
# with the arrow keys, with Enter (OK).
source "$(dirname "$0")/desktop.sh"

# The first frame of the list, the first note's, shows its category as a stripe of the category's
# colour down its left edge.
stripe_colour() {
    local left top
    read -r left top _ _ <<<"$(geometry_of "$(main_window)")"
    pixel_at $((left + 9)) $((top + 150))
}
stripe_is() { [ "$(stripe_colour)" = "$1" ]; }
# A dark stripe: the colour of a category that keeps the default colour, the text colour.
stripe_dark() {
    local c
    c=$(stripe_colour)
    [[ "$c" =~ ^#[0-3][0-9A-F][0-3][0-9A-F][0-3][0-9A-F]$ ]]
}

start_desktop
generate_installation 5
start_app
wait_for 120 main_window || fail "the main window did not show"
# The first note's category is the first one, "Personal", in its colour 0x1A66C2 (blue, green, red).
wait_for 10 stripe_is "#C2661A" || fail "the first frame's stripe is $(stripe_colour), not Personal's colour"
work_in_main_window

# "Categories..." is the first entry of the main menu.
xdotool key F10
wait_for 20 popup_menu_open || fail "F10 did not open the main menu"
xdotool key Down Return
wait_for 30 has_keyboard "Category Manager" || fail "no category manager opened"
# New (Alt+N) adds a category and puts the caption editor, all selected, under the keys.
xdotool key alt+n
wait_for 30 data_is Categories.qvcl '.items | length == 4' || fail "New added no category"
new_key=$(data_of Categories.qvcl | jq -r '.items[3].Key')
xdotool type "Errands"
xdotool key Return
wait_for 30 data_is Categories.qvcl ".items[3] | .Caption == \"Errands\" and .Key == $new_key" ||
    fail "the new category was not renamed: $(data_of Categories.qvcl | jq -c '.items[3]')"
# Caption, colour, description, then the note list: Space ticks its first note, leaving it stores.
xdotool key Tab Tab Tab space Tab
wait_for 30 data_is Notes.qvnl ".items[0].CategoryKey == $new_key" ||
    fail "the ticked note did not move to the new category: $(data_of Notes.qvnl | jq -c '[.items[].CategoryKey]')"
data_is Notes.qvnl "[.items[1:][] | .CategoryKey == $new_key] | any | not" || fail "other notes moved too"
xdotool key Escape
wait_for 30 sh -c '! xdotool search --onlyvisible --name "^Category Manager" | grep -q .' ||
    fail "Escape did not close the category manager"
data_is Categories.qvcl "[.items[].Caption] == [\"Personal\", \"Work\", \"Ideas\", \"Errands\"]" ||
    fail "closing changed the categories: $(data_of Categories.qvcl | jq -c '[.items[].Caption]')"
wait_for 10 stripe_dark || fail "the note's frame does not show the new category: its stripe is $(stripe_colour)"

# "Preferences..." is the fourth entry of the tray menu.
data_is Options.qvod '.settings.SnoozeAmout == 10' || fail "the installation's snooze amount is not 10"
open_tray_menu
xdotool key Down Down Down Down Return
wait_for 30 has_keyboard "Preferences" || fail "no preferences dialog opened"
# The amount's box takes no typing: its arrow keys count it up.
xdotool key alt+z Up Up Up Up Up Return
wait_for 30 data_is Options.qvod '.settings.SnoozeAmout == 15' ||
    fail "the snooze amount was not stored: $(data_of Options.qvod | jq -c .settings)"
wait_for 30 sh -c '! xdotool search --onlyvisible --name "^Preferences" | grep -q .' || fail "OK did not close the preferences"
e2e_passed=1
echo "dialogs test passed"
