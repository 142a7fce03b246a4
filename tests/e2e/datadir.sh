#!/usr/bin/env bash
# The data folder and the command line, as a user of an installed copy meets them: the program
# folder cannot be written and the home is private. A first start creates ~/.local/share/orvella
# (mode 0700) with the default notes and writes nothing into the program folder; --new-note, --show
# and --quit reach the running program; a rebuild of the defaults in the program folder leaves the
# user's notes alone; --new-note starts the program when none runs; --help, --version and a mistake
# are answered without a display.
source "$(dirname "$0")/desktop.sh"

start_desktop
unset ORVELLA_DATA_DIR
data="$HOME/.local/share/orvella"
program="$work/app"
# What a package or an installer leaves: the program folder as the build made it, read-only.
chmod -R a-w "$program"
trap 'chmod -R u+w "$program" 2>/dev/null; cleanup' EXIT
listing() { (cd "$program" && find . -printf '%p %s %T@\n' | sort); }
listing >"$work/program.before"
program_untouched() {
    listing | diff "$work/program.before" - >"$work/program.diff" || fail "the program wrote into its folder: $(cat "$work/program.diff")"
}

note_count() { "$program/orvella-data" dump "$data/Notes.qvnl" | jq '.items | length'; }
note_count_is() { [ "$(note_count)" = "$1" ]; }
# The close button at the right end of the caption bar hides the main window to the tray.
hide_main_window() { click_in "$(main_window)" 291 11; }
main_hidden() { [ -z "$(main_window)" ]; }
# cmd NAME ARGS...: runs the program once more with ARGS; its status in cmd_status, its output in
# $work/NAME.out.
cmd() {
    local name=$1
    shift
    timeout 120 "$program/orvella" "$@" >"$work/$name.out" 2>&1
    cmd_status=$?
}

# --help, --version and a mistake: no display, and no X server is asked.
for args in --help --version; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program/orvella" $args >"$work/no-display.out" 2>&1 ||
        fail "$args without a display failed: $(cat "$work/no-display.out")"
done
env -u DISPLAY "$program/orvella" --version | grep -qx "Orvella [0-9.]*" || fail "--version printed no version"
env -u DISPLAY "$program/orvella" --help | grep -q -- "--data-dir DIR" || fail "--help does not name --data-dir"
env -u DISPLAY "$program/orvella" --frobnicate >"$work/bad.out" 2>&1
status=$?
[ "$status" = 2 ] || fail "an unknown option ended with $status, not 2"
grep -q "frobnicate" "$work/bad.out" || fail "the message does not name the unknown option: $(cat "$work/bad.out")"
[ ! -e "$data" ] || fail "--help, --version or a mistake made the data folder"

# The first start.
start_app
wait_for 120 main_window || fail "the main window did not show: $(cat "$work/app.log")"
close_first_start_tour
[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is not private: $(stat -c %a "$data")"
cmp -s "$program/Notes.qvnl" "$data/Notes.qvnl" || fail "the data folder did not get the default notes"
cmp -s "$program/Categories.qvcl" "$data/Categories.qvcl" || fail "the data folder did not get the default categories"
[ -s "$data/Options.qvod" ] || fail "no options in the data folder"
defaults=$(note_count)

# --new-note: a new note on the desktop, saved in the data folder.
cmd newnote --new-note
[ "$cmd_status" = 0 ] || fail "--new-note ended with $cmd_status: $(cat "$work/newnote.out")"
wait_for 30 note_count_is $((defaults + 1)) || fail "--new-note added no note ($(note_count) notes)"
import -window root "$work/new-note.png"

# --show brings a hidden main window back.
hide_main_window
wait_for 30 main_hidden || fail "the main window did not hide"
cmd show --show
[ "$cmd_status" = 0 ] || fail "--show ended with $cmd_status: $(cat "$work/show.out")"
wait_for 30 main_window || fail "--show did not show the main window"

program_untouched
# A rebuild of the defaults writes into the program folder only.
before=$(md5sum <"$data/Notes.qvnl")
chmod u+w "$program"
echo '{"kind": "notes", "items": [{"Key": 1, "NoteCaption": "Rebuilt"}]}' >"$work/rebuilt.json"
"$program/orvella-data" build notes "$work/rebuilt.json" "$program/Notes.qvnl" || fail "the rebuild failed"
chmod a-w "$program"
listing >"$work/program.before"
[ "$(md5sum <"$data/Notes.qvnl")" = "$before" ] || fail "the rebuild changed the user's notes"

# --quit: the program ends in order and the command waits for it.
cmd quit --quit
[ "$cmd_status" = 0 ] || fail "--quit ended with $cmd_status: $(cat "$work/quit.out")"
# Ended, not yet reaped.
state=$(ps -o stat= -p "$app_pid")
[ -z "$state" ] || [[ $state == Z* ]] || fail "--quit returned while the program still runs"
wait_app 30
[ "$app_exit" = 0 ] || fail "the program ended with $app_exit after --quit: $(tail -n 20 "$work/app.log")"
note_count_is $((defaults + 1)) || fail "the new note was lost at the shut-down"
[ -s "$data/FormStat.qvfs" ] || fail "the shut-down stored no window placements in the data folder"
cmd quit-again --quit
[ "$cmd_status" = 0 ] || fail "--quit with nothing running ended with $cmd_status"
grep -q "not running" "$work/quit-again.out" || fail "--quit with nothing running did not say so"

# --new-note when nothing runs starts the program, with the user's notes and one more.
"$program/orvella" --new-note >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 120 note_count_is $((defaults + 2)) || fail "--new-note did not start the program with a new note"
"$program/orvella-data" dump "$data/Notes.qvnl" | grep -q '"Rebuilt"' && fail "the start took the rebuilt defaults"
cmd quit-last --quit
[ "$cmd_status" = 0 ] || fail "the last --quit ended with $cmd_status"
wait_app 30

program_untouched
e2e_passed=1
echo "data folder and command line test passed"
