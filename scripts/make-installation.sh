#!/usr/bin/env bash
# Writes a generated installation: a copy of the runnable folder with its own notes, categories,
# options and desktop-window placements, for end-to-end tests, screenshots and benchmarks. The
# copy is its own data folder: start it with ORVELLA_DATA_DIR=TARGET (or --data-dir TARGET).
set -euo pipefail

usage() {
    cat >&2 <<'EOF'
Usage: make-installation.sh RUN_DIR TARGET NOTES [options]
  RUN_DIR   the runnable folder of a build (holds orvella and orvella-data)
  TARGET    the folder to write (replaced when it exists)
  NOTES     how many notes
Options:
  --desktop N       the first N notes are on the desktop, each with a stored window placement
  --folded N        the first N of those desktop notes are folded
  --alarm-in S      note 1 has a deadline S seconds after now whose alarm rings then
  --first-start     leave the first start to come (the tour opens); otherwise it is done
  --hidden          the main window starts hidden
  --categories N    N categories instead of the three usual ones (the notes use the first three)
EOF
    exit 2
}

[ $# -ge 3 ] || usage
run_dir=$1
target=$2
count=$3
shift 3
desktop=0 folded=0 alarm_in="" first_start=false show_main=true categories=3
while [ $# -gt 0 ]; do
    case $1 in
    --desktop) desktop=$2 && shift 2 ;;
    --folded) folded=$2 && shift 2 ;;
    --alarm-in) alarm_in=$2 && shift 2 ;;
    --first-start) first_start=true && shift ;;
    --hidden) show_main=false && shift ;;
    --categories) categories=$2 && shift 2 ;;
    *) usage ;;
    esac
done
[ -x "$run_dir/orvella" ] && [ -x "$run_dir/orvella-data" ] || {
    echo "no runnable folder: $run_dir" >&2
    exit 1
}

rm -rf "$target"
mkdir -p "$target"
cp -r "$run_dir"/. "$target"/
rm -f "$target"/{Options.qvod,FormStat.qvfs,Notes.qvnl,Categories.qvcl,.orvella.lock}
json=$(mktemp -d)
trap 'rm -rf "$json"' EXIT

awk -v count="$categories" 'BEGIN {
    split("Personal|Work|Ideas", captions, "|")
    split("Errands, birthdays and everything else away from work.|Tasks, meetings and deadlines at work.|Things to try one day.", texts, "|")
    split("1730242 11889967 6195742", colours, " ")
    printf "{\"kind\": \"categories\", \"items\": [\n"
    for (i = 1; i <= count; i++) {
        caption = i <= 3 ? captions[i] : sprintf("Category %06d", i)
        text = i <= 3 ? texts[i] : sprintf("Generated category %d.", i)
        colour = i <= 3 ? colours[i] : (i * 7919) % 16777216
        printf "%s  {\"Key\": %d, \"Caption\": \"%s\", \"Description\": \"%s\", \"Color\": %d}\n",
            (i > 1 ? "," : ""), i, caption, text, colour
    }
    printf "]}\n"
}' >"$json/categories.json"

# Dates are days since 30 December 1899 in local time; the offset turns the epoch into local time.
now=$(date +%s)
offset=$(date +%z)
offset_seconds=$(((10#${offset:1:2} * 3600 + 10#${offset:3:2} * 60) * (${offset:0:1}1)))

awk -v count="$count" -v desktop="$desktop" -v folded="$folded" -v alarm_in="$alarm_in" \
    -v now="$now" -v offset="$offset_seconds" -v placements="$target/FormStat.qvfs" '
function pack(x, y) { return x + 2000 * y }
BEGIN {
    split("Buy milk,Call the bank,Quarterly report,Dentist,Plan the trip,Water the plants,Team meeting,Read the book,Fix the bike,Birthday present,Tax return,Garden fence,Order printer ink,Renew passport,Book tickets,Review slides", words, ",")
    nwords = length(words)
    printf "{\"kind\": \"notes\", \"items\": [\n"
    for (i = 1; i <= count; i++) {
        # Captions start with a word that does not follow the key order, so sorting reorders.
        caption = sprintf("%s %04d", words[(i * 7) % nwords + 1], i)
        text = sprintf("Note %d of %d.\\r\\nA second line of text.", i, count)
        onDesktop = i <= desktop
        unfold = !(onDesktop && i <= folded)
        deadline = -1; alarm = "false"; alarmAt = -1
        if (i == 1 && alarm_in != "") {
            deadline = (now + offset + alarm_in) / 86400 + 25569
            alarm = "true"; alarmAt = deadline
        }
        # Desktop windows in a grid of 5 columns that wraps around the screen.
        col = (i - 1) % 5; row = int((i - 1) / 5) % 3
        x = 40 + col * 230 + int((i - 1) / 15) % 20 * 6
        y = 60 + row * 220 + int((i - 1) / 15) % 20 * 6
        printf "%s{\"Key\": %d, \"CategoryKey\": %d, \"NoteCaption\": \"%s\", \"NoteText\": \"%s\", \"Unfold\": %s, \"ShowOnDesktop\": %s, \"Priority\": %d, \"Deadline\": %.10f, \"AlarmWhenDeadline\": %s, \"AlarmNum\": 0, \"AlarmUnit\": 0, \"AlarmDateTime\": %.10f, \"Size\": %d, \"Pos\": %d}\n",
            (i > 1 ? "," : ""), i, (i - 1) % 3 + 1, caption, text, (unfold ? "true" : "false"),
            (onDesktop ? "true" : "false"), i % 3, deadline, alarm, alarmAt, pack(200, 150), pack(x, y)
        # The program stores the unfolded size of a window; folding is a state of the note.
        if (onDesktop)
            printf "[FMF%d]\nSize=%d\nPos=%d\nPriority=1\nAutoHide=0\n", i, pack(200, 150), pack(x, y) > placements
    }
    printf "]}\n"
}' >"$json/notes.json"
touch "$target/FormStat.qvfs"

# The program's own defaults, with the first start done unless asked otherwise and no autostart entry.
cat >"$json/options.json" <<EOF
{"kind": "options", "settings": {
  "AlarmHighlightColor": 255, "HighlightBackground": 15780518, "HighlightColor": -16777203,
  "DeadlineHighlightColor": 255, "SelectedColor": -16777203, "BlendAnimationSpeed": 40,
  "LanguageFileName": "Default.qvlp", "AlarmFile": "$target/alarm.wav", "SnapSensitivity": 500,
  "NoteFadeEffect": 160, "SortBy": 0, "SortDown": 0, "AlarmShown": false,
  "ShowMainWindow": $show_main, "NoteDefaultOnDesktop": false, "StartAtWinStartup": false,
  "SnoozeAmout": 10, "SnoozeUnit": 0, "InListNoteHeight": 120, "FirstStart": $first_start
}}
EOF

"$run_dir/orvella-data" build categories "$json/categories.json" "$target/Categories.qvcl"
"$run_dir/orvella-data" build notes "$json/notes.json" "$target/Notes.qvnl"
"$run_dir/orvella-data" build options "$json/options.json" "$target/Options.qvod"
