#!/usr/bin/env bash
# A desktop note whose alarm falls due 3 seconds after the start rings: its sound plays as a stream
# on the sound server. The stop button of its desktop window ends the stream and stores the alarm
# as off, and the sound stays off.
source "$(dirname "$0")/desktop.sh"

# The stop button's place in a 200 x 150 desktop window: the right end of the status line.
stop_x=182
stop_y=135

start_desktop
start_sound
generate_installation 3 --desktop 1 --alarm-in 3
caption=$(data_of Notes.qvnl | jq -r '.items[0].NoteCaption')
data_is Notes.qvnl '.items[0].AlarmWhenDeadline and .items[0].ShowOnDesktop and .items[0].Unfold' ||
    fail "the installation has no unfolded desktop note with an alarm"
start_app
wait_for 120 window_at "$caption" "40 60 200 150" || fail "the desktop window of the ringing note did not show"
wait_for 60 sound_playing || fail "no sound stream appeared: $(pactl list sink-inputs 2>&1)"

click_in "$(window_of "$caption")" "$stop_x" "$stop_y"
wait_for 30 sound_silent || fail "the stop button did not end the sound: $(pactl list short sink-inputs 2>&1)"
wait_for 30 data_is Notes.qvnl '.items[0].AlarmWhenDeadline == false' ||
    fail "the stopped alarm was not stored: $(data_of Notes.qvnl | jq -c '.items[0]')"
# The sound follows the ringing alarms at every clock tick: two seconds on it is still off.
sleep 2
sound_silent || fail "the sound came back after the stop"
e2e_passed=1
echo "alarm test passed"
