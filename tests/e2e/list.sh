#!/usr/bin/env bash
# The note list driven from the keyboard and the mouse as a user does, checked in the notes file:
# New Note from the main menu (F10) with its caption typed over the default one; quick
# locate by typing the start of a caption, which selects that note alone (Delete then removes
# exactly it); and sorting by caption from the sort menu.
source "$(dirname "$0")/desktop.sh"

captions() { data_of Notes.qvnl | jq -r '.items[].NoteCaption'; }
captions_sorted() { captions | LC_ALL=C sort -c 2>/dev/null; }

# The caption editor: the window that has the keyboard, a window of the program of its own with the
# program's bare name as title.
caption_editor_open() {
    local w
    w=$(xdotool getwindowfocus) && [ "$(xdotool getwindowname "$w")" = "Orvella - Notes System" ] &&
        [ "$(geometry_of "$w" | cut -d ' ' -f 3)" -gt 32 ]
}

start_desktop
generate_installation 50
start_app
wait_for 120 main_window || fail "the main window did not show"
work_in_main_window
read -r left top width height <<<"$(geometry_of "$(main_window)")"

# New Note: the second entry of the main menu.
xdotool key F10
wait_for 20 popup_menu_open || fail "F10 did not open the main menu"
xdotool key Down Down Return
wait_for 20 caption_editor_open || fail "New Note opened no caption editor"
xdotool type "Zebra crossing"
xdotool key Return
wait_for 30 data_is Notes.qvnl '[.items[].NoteCaption] | length == 51 and index("Zebra crossing") != null' ||
    fail "the new note's typed caption is not in the notes file: $(captions | tail -n 3)"
# The editor's window fades out before the main window has the keys again.
wait_for 30 has_keyboard "Welcome!" || fail "the main window did not get the keys back from the caption editor"

# Quick locate: the box takes the keys while the cursor is on it, the list again once it leaves.
target=$(data_of Notes.qvnl | jq -r '.items[21].NoteCaption')
prefix=$(echo "${target%?}" | tr '[:upper:]' '[:lower:]')
[ "$(captions | grep -ic "^$prefix")" = 1 ] || fail "the prefix \"$prefix\" is not unique"
[ "$(captions | grep -ic "^${target%% *}")" -gt 1 ] || fail "the first word of \"$target\" is unique"
xdotool mousemove $((left + width / 2)) $((top + height - 46))
xdotool type "$prefix"
xdotool mousemove $((left + width / 2)) $((top + height / 2))
xdotool key Delete
wait_for 20 has_keyboard "Confirm deletion" || fail "Delete asked nothing"
xdotool key alt+y
wait_for 30 data_is Notes.qvnl "[.items[].NoteCaption] | length == 50 and index(\"$target\") == null" ||
    fail "quick locate of \"$prefix\" and Delete did not remove exactly \"$target\": $(captions | wc -l) notes"

# Sort by caption: the second entry of the sort menu, under the tool bar's sort button.
! captions_sorted || fail "the notes were sorted before the test sorted them"
xdotool mousemove $((left + 198)) $((top + 68)) click 1
wait_for 20 popup_menu_open || fail "the sort button opened no menu"
xdotool key Down Down Return
wait_for 30 captions_sorted ||
    fail "sorting by caption did not sort the notes file: $(captions | head -n 5)"
[ "$(captions | wc -l)" = 50 ] || fail "sorting changed the number of notes"
data_is Options.qvod '.settings.SortBy == 1' || fail "the sort key was not stored"
e2e_passed=1
echo "note list test passed"
