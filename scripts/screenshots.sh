#!/usr/bin/env bash
# Screenshots of the real program, from a generated installation with a few everyday notes, on a
# private desktop (tests/e2e/desktop.sh: Xvfb, openbox, trayer): the main window, a desktop note
# and every dialog of the main menu, at 100 % and at 200 % (QT_SCALE_FACTOR=2 on a screen twice
# as large). Each picture is cropped to its window. The README's pictures are copied to
# docs/images/, the help page's to resources/help/images/.
#
#   scripts/screenshots.sh [RUN_DIR] [OUT_DIR]
#     RUN_DIR  a runnable folder (default build/release/bin)
#     OUT_DIR  where every picture goes (default build/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The end of the main menu, as the program lists it (separators left out): the dialogs are chosen
# by their place counted from the bottom, since the export entries above them may be disabled and
# skipped by the keyboard. A dialog that opens under another title means this list is stale.
main_menu=("Show Main Window" "Preferences..." "Getting Started Tour..." "Orvella Help..."
    "About Orvella..." "Shut Down Orvella")

if [ "${1:-}" != "--scale" ]; then
    run_dir=$(realpath "${1:-$root/build/release/bin}")
    out=$(realpath -m "${2:-$root/build/screenshots}")
    mkdir -p "$out"
    installation=$(mktemp -d)
    trap 'rm -rf "$installation"' EXIT
    "$root/scripts/make-installation.sh" "$run_dir" "$installation/.local/opt/orvella" 0
    "$0" --scale 1 "$installation/.local/opt/orvella" "$out"
    "$0" --scale 2 "$installation/.local/opt/orvella" "$out"
    mkdir -p "$root/docs/images" "$root/resources/help/images"
    cp "$out"/{main-window,desktop-note}.png "$root/docs/images/"
    cp "$out"/{main-window,main-menu,desktop-note,deadline-editor,categories,preferences}.png \
        "$root/resources/help/images/"
    echo "Pictures in $out; the README's in docs/images/, the help page's in resources/help/images/."
    exit 0
fi

# One scale on its own desktop: --scale N INSTALLATION OUT_DIR.
scale=$2
installation=$3
out=$4
suffix=""
[ "$scale" = 1 ] || suffix="@${scale}x"
export ORVELLA_E2E_SCREEN="$((1280 * scale))x$((800 * scale))x24"
# The harness's helpers test and fail by themselves.
set +e
# shellcheck source=tests/e2e/desktop.sh
source "$root/tests/e2e/desktop.sh" "$installation"

# The notes: dates are days since 30 December 1899 in local time.
now=$(date +%s)
offset=$(date +%z)
offset_seconds=$(((10#${offset:1:2} * 3600 + 10#${offset:3:2} * 60) * (${offset:0:1}1)))
today=$(((now + offset_seconds) / 86400 + 25569))
at() { # days from today, hour, minute
    awk -v d="$(($today + $1))" -v h="$2" -v m="$3" 'BEGIN { printf "%.10f", d + (h * 60 + m) / 1440 }'
}
# A note with an alarm set is highlighted from one day before its deadline: deadlines two or more
# days ahead keep every picture the same at any time of day.
note() { # key category caption text priority unfold desktop highlighted finished deadline alarm-minutes
    local deadline=${10} alarm=${11} alarm_at=-1 highlight_at=-1 on=false
    if [ "$deadline" != -1 ]; then
        [ "$alarm" = - ] || on=true
        [ "$alarm" = - ] && alarm=0
        alarm_at=$(awk -v d="$deadline" -v m="$alarm" 'BEGIN { printf "%.10f", d - m / 1440 }')
        highlight_at=$(awk -v d="$deadline" 'BEGIN { printf "%.10f", d - 1 }')
    fi
    [ "$alarm" = - ] && alarm=0
    printf '{"Key": %s, "CategoryKey": %s, "NoteCaption": "%s", "NoteText": "%s", "Priority": %s,
  "Unfold": %s, "ShowOnDesktop": %s, "Highlighted": %s, "Finished": %s, "Deadline": %s,
  "AlarmWhenDeadline": %s, "AlarmNum": %s, "AlarmUnit": 0, "AlarmDateTime": %s,
  "HighlightWhenDeadline": %s, "HighlightNum": 1, "HighlightUnit": 2, "HighlightDateTime": %s,
  "Size": 400300, "Pos": 240080}' "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$8" "$9" "$deadline" "$on" "$alarm" \
        "$alarm_at" "$on" "$highlight_at"
}
{
    echo '{"kind": "notes", "items": ['
    note 2 1 "Call the bank" "Ask about the standing order for the rent." 3 true true false false "$(at 2 10 30)" 15
    echo ,
    note 4 1 "Renew the passport" "Photos are in the top drawer." 2 true false false false "$(at -1 9 0)" -
    echo ,
    note 3 1 "Birthday present" "Something for the garden: seeds, gloves, a good trowel." 1 true false true false -1 -
    echo ,
    note 1 2 "Quarterly report" "Sales figures are in.\\r\\nWrite the summary and send it round before the meeting." \
        2 true false false false "$(at 3 17 0)" 60
    echo ,
    note 5 2 "Team meeting" "Agenda sent, room booked." 0 true false false true -1 -
    echo ,
    note 6 3 "Bread with olives" "Try the slow dough: 18 hours in the fridge." 0 false false false false -1 -
    echo ,
    note 7 3 "Garden fence" "Measure the gap by the shed." 1 false false false false -1 -
    echo ']}'
} >"$work/notes.json"
"$installation/orvella-data" build notes "$work/notes.json" "$installation/Notes.qvnl" >/dev/null ||
    fail "the notes could not be built"

start_desktop
# The harness starts from a fresh copy; these pictures want the installation's settings and a
# desktop note at a stored place.
cp "$installation/Options.qvod" "$work/app/"
printf '[FMF2]\r\nSize=%s\r\nPos=%s\r\nPriority=1\r\nAutoHide=0\r\n' "$((300 + 2000 * 200))" "$((80 + 2000 * 140))" \
    >"$work/app/FormStat.qvfs"
export QT_SCALE_FACTOR=$scale
start_app

wait_for 60 main_window || fail "no main window"
wait_for 60 window_of "Call the bank" || fail "no desktop note"
# The pointer away from every window, so that nothing shows a hover look or a hint.
xdotool mousemove $((1270 * scale)) $((790 * scale))
sleep 2

shoot() { # window name
    import -window "$1" "$out/$2$suffix.png" || fail "could not capture $2"
}
shoot "$(main_window)" main-window
shoot "$(window_of "Call the bank")" desktop-note

# A menu or popup editor: a window of the program without a title of its own ("Caption — Orvella")
# that is not its tray icon (a few pixels, inside the tray host).
popup_window() {
    local w width height
    for w in $(xdotool search --onlyvisible --classname orvella); do
        read -r _ _ width height <<<"$(geometry_of "$w")"
        ! xdotool getwindowname "$w" | grep -q " — " && [ "$width" -gt 50 ] && [ "$height" -gt 50 ] &&
            echo "$w" && return 0
    done
    return 1
}
no_popup() { ! popup_window; }

# The deadline editor, opened by a click on the desktop note's deadline line.
read -r left top _ height <<<"$(geometry_of "$(window_of "Call the bank")")"
xdotool mousemove $((left + 120 * scale)) $((top + height - 13 * scale)) click 1
wait_for 20 popup_window || fail "the deadline editor did not open"
sleep 1
shoot "$(popup_window)" deadline-editor
xdotool key Escape
wait_for 20 no_popup || fail "the deadline editor did not close"

# Opens an entry of the main menu with the keyboard: the menu button, then Down to the entry.
open_from_main_menu() { # entry title
    local w left top i n=0 key=Down
    # The first entry is one step down; the others are counted up from the bottom.
    if [ "$1" = "Categories..." ]; then
        n=1
    else
        key=Up
        for ((i = 0; i < ${#main_menu[@]}; i++)); do
            [ "${main_menu[i]}" = "$1" ] && n=$((${#main_menu[@]} - i))
        done
    fi
    w=$(main_window)
    read -r left top _ _ <<<"$(geometry_of "$w")"
    xdotool mousemove $((left + 8 * scale)) $((top + 8 * scale)) click 1
    wait_for 20 popup_window || fail "the main menu did not open"
    xdotool mousemove $((1270 * scale)) $((790 * scale))
    if [ "$1" = "Categories..." ]; then
        sleep 0.5
        shoot "$(popup_window)" main-menu
    fi
    for ((i = 0; i < n; i++)); do
        xdotool key "$key"
    done
    xdotool key Return
    wait_for 20 window_of "$2" || fail "\"$1\" did not open \"$2\": update main_menu in scripts/screenshots.sh"
    sleep 1
}

for dialog in "Preferences...:Preferences:preferences" "Categories...:Category Manager:categories" \
    "Getting Started Tour...:Getting Started:tour" "About Orvella...:About Orvella:about"; do
    IFS=: read -r entry title name <<<"$dialog"
    open_from_main_menu "$entry" "$title"
    shoot "$(window_of "$title")" "$name"
    xdotool key Escape
    wait_for 20 sh -c "! xdotool search --onlyvisible --name '^$title' >/dev/null" || fail "\"$title\" did not close"
done
e2e_passed=1
