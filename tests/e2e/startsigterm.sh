#!/usr/bin/env bash
# SIGTERM during the start (the session ends while a large installation loads) ends the program
# within moments, whatever stage the start is in: status 0, the data files as they were, nothing
# left in the runtime folder. The signal comes at several moments after the start, from before the
# first stage to a running program; a start that finished in between ends the same way. The moments
# count from when the program holds the signal back, early in its main function.
source "$(dirname "$0")/desktop.sh"

# How long the program may take to end after the signal: a second, and more on a loaded machine.
limit_ms=${ORVELLA_E2E_END_LIMIT_MS:-3000}

start_desktop
generate_installation 2000 --categories 100000
cp -r "$work/app" "$work/installation"
checksum() { (cd "$work/app" && md5sum Notes.qvnl Categories.qvcl); }
expected=$(checksum)
for delay in 0 0.2 0.5 1 1.5 2 3 5; do
    rm -rf "$work/app"
    cp -r "$work/installation" "$work/app"
    start_app ${ORVELLA_E2E_WRAPPER:-}
    # The moment is the point of this test: the signal must find the start wherever it is, from
    # the first moment the program can hear it on.
    wait_for 30 holds_end_signal "$app_pid" || fail "the program never got to hold back SIGTERM: $(cat "$work/app.log")"
    sleep "$delay"
    kill -0 "$app_pid" 2>/dev/null || fail "after $delay s: the program ended before the signal: $(cat "$work/app.log")"
    sent=$(date +%s%N)
    kill -TERM "$app_pid"
    wait_app 60
    took=$((($(date +%s%N) - sent) / 1000000))
    [ "$app_exit" = 0 ] || fail "after $delay s: SIGTERM ended the start with status $app_exit: $(cat "$work/app.log")"
    [ "$took" -le "$limit_ms" ] || fail "after $delay s: the program took $took ms to end"
    [ "$(checksum)" = "$expected" ] || fail "after $delay s: the data files changed"
    [ -z "$(left_in_runtime)" ] || fail "after $delay s: left behind in the runtime folder: $(left_in_runtime)"
    [ ! -e "$work/app/.orvella.lock" ] || fail "after $delay s: the data folder's lock is left behind"
    echo "SIGTERM $delay s after the start: ended in $took ms"
done
e2e_passed=1
echo "start SIGTERM test passed"
