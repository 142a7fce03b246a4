#!/usr/bin/env bash
# Desktop windows always open fully on the screen under openbox: stored places off the screen,
# scrolled out to a 3-pixel strip, wider than the screen or with a size that no window has are
# brought in, and new windows (no stored place) whose notes lie at the screen's edges open clear of
# every edge, so that none of them parks and slides out by itself. A very short click on a window's
# right edge does not leave a resize that follows the pointer.
source "$(dirname "$0")/desktop.sh"

screen_width=1280 screen_height=800 snap=16

start_desktop
generate_installation 12 --desktop 12

# Notes 7 to 12 get no stored place, and their own places at the screen's edges and corners.
edge_places='{"7": [1279, 799], "8": [0, 0], "9": [1270, 10], "10": [5, 790], "11": [640, 799], "12": [1279, 400]}'
data_of Notes.qvnl | jq --argjson places "$edge_places" '.items |= map(
    if $places[(.Key | tostring)] then .Pos = ($places[(.Key | tostring)] as [$x, $y] | $x + 2000 * $y) else . end)' \
    >"$work/notes.json" || fail "the notes could not be read"
"$work/app/orvella-data" build notes "$work/notes.json" "$work/app/Notes.qvnl" >/dev/null ||
    fail "the notes could not be written"
section() { printf '[FMF%s]\r\nSize=%s\r\nPos=%s\r\nPriority=1\r\nAutoHide=%s\r\n' "$@"; }
{
    section 1 "$(pack_point 200 150)" "$(pack_point -1500 50)" 0      # off every screen
    section 2 "$(pack_point 200 150)" "$(pack_point 1277 300)" 0      # scrolled out to the right
    section 3 "$(pack_point 200 150)" "$(pack_point -197 420)" 0      # scrolled out to the left
    section 4 "$(pack_point 1999 150)" "$(pack_point 0 560)" 0        # wider than the screen
    section 5 "$(pack_point -200 -150)" "$(pack_point 300 300)" 0     # a size no window has
    section 6 "$(pack_point 200 150)" "$(pack_point 1200 700)" 0      # partly off the corner
} >"$work/app/FormStat.qvfs"

# The desktop window of note N, by the number that ends its caption.
note_window() { xdotool search --onlyvisible --name " $(printf '%04d' "$1")\$" 2>/dev/null | head -n 1; }
all_shown() {
    local n
    for n in $(seq 1 12); do [ -n "$(note_window "$n")" ] || return 1; done
}
# Every desktop window lies fully on the screen; new ones also keep clear of its edges.
all_on_screen() {
    local n left top width height margin
    for n in $(seq 1 12); do
        read -r left top width height <<<"$(geometry_of "$(note_window "$n")")" || return 1
        margin=0
        [ "$n" -ge 7 ] && margin=$snap
        if [ "$left" -lt "$margin" ] || [ "$top" -lt "$margin" ] || [ $((left + width)) -gt $((screen_width - margin)) ] ||
            [ $((top + height)) -gt $((screen_height - margin)) ] || [ "$width" -lt 60 ] || [ "$height" -lt 20 ]; then
            echo "note $n at $left $top $width $height" >&2
            return 1
        fi
    done
}

start_app
wait_for 120 main_window || fail "the main window did not show"
wait_for 120 all_shown || fail "not every desktop window showed"
# The cursor rests where no window is; each window's auto-hide tick (500 ms) would park a window
# flush with an edge and slide it out now. They stay where they are for a good many ticks.
xdotool mousemove 640 20
wait_for 30 all_on_screen 2>/dev/null || { all_on_screen; fail "a desktop window is not fully on the screen"; }
for _ in $(seq 1 12); do
    all_on_screen || fail "a desktop window left the screen"
    sleep 0.25
done

# A click as short as a click can be on the right edge of note 8's window, then the pointer moves
# on: the window keeps its size.
w=$(note_window 8)
[ -n "$w" ] || fail "no window for note 8"
read -r left top width height <<<"$(geometry_of "$w")"
[ -n "$width" ] || fail "no geometry for note 8"
xdotool mousemove $((left + width - 2)) $((top + height / 2)) mousedown 1 mouseup 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((left + width - 2 - step * 25)) $((top + height / 2 + step * 5))
    sleep 0.1
done
xdotool mousemove $((left + width + 150)) $((top + height / 2))
for _ in $(seq 1 6); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(tail -n 5 "$work/app.log")"
    [ "$(geometry_of "$(note_window 8)" | cut -d ' ' -f 3)" = "$width" ] ||
        fail "the short click started a resize that follows the pointer: $(geometry_of "$(note_window 8)")"
    sleep 0.25
done

kill -TERM "$app_pid"
wait_app 60
[ "$app_exit" = 0 ] || fail "SIGTERM ended the program with status $app_exit"
for n in $(seq 1 12); do
    [ -n "$(placement_value "FMF$n" Pos)" ] || fail "no placement stored for note $n: $(cat "$work/app/FormStat.qvfs")"
done
e2e_passed=1
echo "placement test passed"
