#!/usr/bin/env bash
# Starts the real program on a private X server in a copy of the program folder:
# a first start writes the options with their defaults and keeps running, its window images not
# shared with the X server; a second start ends at once with status 0; without its notes file the
# program shows one critical-error box and ends when it is answered.
set -u
run_dir=$1
work=$(mktemp -d)
trap 'kill "${first:-}" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
source "$(dirname "$0")/xdisplay.sh"

copy_install() {
    rm -rf "$work/app"
    cp -r "$run_dir" "$work/app"
    rm -f "$work/app/Options.qvod" "$work/app/FormStat.qvfs"
}

# Each start gets its own runtime folder, so the single-instance lock and socket are private to the test.
# The data stay in the copy, as a portable copy keeps them, and the home is private too.
export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$work/config"
export ORVELLA_DATA_DIR="$work/app"
unset XDG_DATA_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

copy_install
"$work/app/orvella" >"$work/first.log" 2>&1 &
first=$!
wait_for 30 test -s "$work/app/Options.qvod"
[ -s "$work/app/Options.qvod" ] || fail "the options file was not written"
"$work/app/orvella-data" dump "$work/app/Options.qvod" | grep -q '"SnapSensitivity": 500' || fail "the options hold no defaults"
sleep 1
kill -0 "$first" 2>/dev/null || fail "the first instance ended"
# Its windows' pictures go to the X server with the requests, not through shared memory, where each
# repaint of the clock would first wait for the server's answer.
if grep -E 'memfd:xorg|SYSV|/dev/shm/' "/proc/$first/maps"; then
    fail "the window images are shared with the X server"
fi

timeout 20 "$work/app/orvella" >"$work/second.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status"
kill -0 "$first" 2>/dev/null || fail "the first instance ended after the second start"
kill "$first"
wait "$first" 2>/dev/null

copy_install
rm -f "$work/app/Notes.qvnl"
"$work/app/orvella" >"$work/broken.log" 2>&1 &
broken=$!
box=""
wait_for 30 xdotool search --name "Orvella Critical Error"
box=$(xdotool search --name "Orvella Critical Error" 2>/dev/null | head -n 1)
[ -n "$box" ] || fail "no critical-error box appeared"
kill -0 "$broken" 2>/dev/null || fail "the program ended before the box was answered"
xdotool windowactivate --sync "$box" key --window "$box" Return 2>/dev/null || xdotool key --window "$box" Return
wait_for 10 sh -c "! kill -0 $broken"
if kill -0 "$broken" 2>/dev/null; then
    kill "$broken"
    fail "the program kept running after the box was answered"
fi
echo "smoke test passed"
