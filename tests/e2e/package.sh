#!/usr/bin/env bash
# The Debian package of this build (scripts/package.sh, which also runs the package's checkers),
# unpacked into a folder as dpkg would install it under /: the program answers --version without a
# display, and a first start of the unpacked program, with a private home and no data folder
# chosen, shows the main window, takes its defaults from the package's resource folder into
# ~/.local/share/orvella and writes nothing into the installed files.
# Arguments: the runnable folder and the build folder of this build.
source "$(dirname "$0")/desktop.sh"
build=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

"$source_dir/scripts/package.sh" --build-dir "$build" --output "$work/deb" >"$work/package.log" 2>&1 ||
    fail "scripts/package.sh: $(tail -n 40 "$work/package.log")"
deb=$(tail -n 1 "$work/package.log")
[ -f "$deb" ] || fail "scripts/package.sh named no package: $deb"
root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "the package cannot be unpacked"

# What a desktop, the manual and dpkg look for, where they look.
for file in usr/bin/orvella usr/share/orvella/.orvella-installed usr/share/orvella/Notes.qvnl \
    usr/share/orvella/Categories.qvcl usr/share/orvella/DefClock.qvcp usr/share/orvella/alarm.wav usr/share/orvella/Language/Default.qvlp \
    usr/share/orvella/help/index.html usr/share/applications/io.github.orvella.Orvella.desktop \
    usr/share/metainfo/io.github.orvella.Orvella.metainfo.xml usr/share/icons/hicolor/48x48/apps/orvella.png \
    usr/share/icons/hicolor/scalable/apps/orvella.svg usr/share/man/man1/orvella.1.gz \
    usr/share/doc/orvella/copyright usr/share/doc/orvella/changelog.gz; do
    [ -f "$root/$file" ] || fail "the package has no /$file: $(dpkg-deb -c "$deb")"
done
launcher="$root/usr/share/applications/io.github.orvella.Orvella.desktop"
grep -qx 'Exec=orvella --new-note' "$launcher" && grep -q '^Keywords=..*' "$launcher" ||
    fail "the launcher lacks its New Note action or its keywords: $(cat "$launcher")"
# The metadata names the launcher that the package ships.
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' \
    "$root/usr/share/metainfo/io.github.orvella.Orvella.metainfo.xml")
[ -n "$launchable" ] && [ -f "$root/usr/share/applications/$launchable" ] ||
    fail "the metadata's launcher \"$launchable\" is not in the package"
zcat "$root/usr/share/man/man1/orvella.1.gz" | grep -q -- '--new-note' ||
    fail "the manual page does not describe the command line"

export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME ORVELLA_DATA_DIR
program="$root/usr/bin/orvella"
version=$(dpkg-deb -f "$deb" Version)
out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$program" --version 2>&1) ||
    fail "orvella --version failed: $out"
grep -qF "$version" <<<"$out" || fail "orvella --version does not name the package's version $version: $out"

# The installed files as the package left them; a first start must not change them.
installed() { (cd "$root" && find . -type f -exec md5sum {} + | sort); }
installed >"$work/installed.before"

start_desktop
unset ORVELLA_DATA_DIR
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
close_first_start_tour
main_window >/dev/null || fail "the main window did not show"

data="$HOME/.local/share/orvella"
[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is not private: $(stat -c %a "$data")"
for file in Notes.qvnl Categories.qvcl; do
    [ -f "$data/$file" ] || fail "the first start left no $file in the data folder: $(ls -A "$data")"
    "$root/usr/bin/orvella-data" dump "$data/$file" >"$work/$file.json" &&
        "$root/usr/bin/orvella-data" dump "$root/usr/share/orvella/$file" >"$work/$file.default.json" ||
        fail "$file cannot be read"
    cmp -s "$work/$file.json" "$work/$file.default.json" || fail "$file of the data folder is not the package's default"
done

"$program" --quit >>"$work/app.log" 2>&1 || fail "orvella --quit failed: $(cat "$work/app.log")"
wait_app 60
[ "$app_exit" = 0 ] || fail "the program ended with status $app_exit: $(cat "$work/app.log")"
installed | diff "$work/installed.before" - >"$work/installed.diff" ||
    fail "the program changed its installed files: $(cat "$work/installed.diff")"
e2e_passed=1
echo "package test passed"
