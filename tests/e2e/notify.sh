#!/usr/bin/env bash
# Where the desktop has a notification service, the first alarm's message goes through it, and the
# ringing note has a notification of its own whose "Stop" action stops the alarm: the sound ends,
# the alarm is stored as off and the notification is withdrawn. A service of the test's own stands in.
source "$(dirname "$0")/desktop.sh"

start_desktop
start_sound
start_bus_service notifications org.freedesktop.Notifications
generate_installation 3 --alarm-in 3
caption=$(data_of Notes.qvnl | jq -r '.items[0].NoteCaption')
start_app
wait_for 120 sound_playing || fail "no sound stream appeared: $(pactl list sink-inputs 2>&1)"
log="$work/notifications.log"
# logged FILTER: true when a line of the service's log passes the jq filter ($c is the caption).
logged() { jq -s -e --arg c "$caption" "map(select($1)) | length > 0" "$log"; }
wait_for 30 logged '.summary == $c and .timeout == 0 and .actions[0] == "stop"' || fail "no alarm notification: $(cat "$log")"
id=$(jq -r --arg c "$caption" 'select(.summary == $c and .timeout == 0) | .notify' "$log" | head -n 1)
logged '.timeout == -1 and .summary == "Your first alarm is ringing"' >/dev/null ||
    fail "the first alarm's message did not come as a notification: $(cat "$log")"
[ -z "$(xdotool search --onlyvisible --name "^Your first alarm" 2>/dev/null)" ] || fail "a balloon showed as well"

"$(dirname "$0")/desktopbus.py" invoke "$id" stop || fail "the action could not be sent"
wait_for 30 sound_silent || fail "Stop did not end the sound: $(pactl list short sink-inputs 2>&1)"
wait_for 30 data_is Notes.qvnl '.items[0].AlarmWhenDeadline == false' ||
    fail "the stopped alarm was not stored: $(data_of Notes.qvnl | jq -c '.items[0]')"
wait_for 30 logged ".closed == $id" || fail "the notification stayed: $(cat "$log")"
e2e_passed=1
echo "notification test passed"
