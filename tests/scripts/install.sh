#!/usr/bin/env bash
# scripts/install.sh from a prebuilt runnable folder into a private home: install, an update that
# keeps the user's data (in the data folder, or beside an earlier version), the refusal while the
# program runs, uninstall with and without the data.
set -u
run_dir=$1
install="$(cd "$(dirname "$0")/../.." && pwd)/scripts/install.sh"
work=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*"
    exit 1
}

export HOME="$work/home"
export XDG_DATA_HOME="$work/data home"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"
# The runnable folder as a build leaves it, without the state of any run.
cp -r "$run_dir" "$work/run"
rm -f "$work/run"/{Options.qvod,FormStat.qvfs,.orvella.lock}
data_files=(Notes.qvnl Categories.qvcl Options.qvod FormStat.qvfs)
data_dir="$XDG_DATA_HOME/orvella"
launcher="$XDG_DATA_HOME/applications/io.github.orvella.Orvella.desktop"
old_launcher="$XDG_DATA_HOME/applications/orvella.desktop"
autostart="$XDG_CONFIG_HOME/autostart/orvella.desktop"

check_installed() { # prefix exec-line
    local prefix=$1
    [ -x "$prefix/orvella" ] || fail "no program in $prefix"
    cmp -s "$work/run/DefClock.qvcp" "$prefix/DefClock.qvcp" || fail "DefClock.qvcp not copied"
    [ -f "$prefix/help/index.html" ] || fail "no help page"
    [ -f "$prefix/Language/Default.qvlp" ] || fail "no language file"
    [ -f "$prefix/.orvella-installed" ] || fail "the installed folder is not marked"
    grep -qxF "Exec=$2" "$launcher" || fail "launcher Exec is not $2: $(grep ^Exec "$launcher")"
    grep -qxF "Exec=$2 --new-note" "$launcher" || fail "the New Note action does not start $2: $(grep ^Exec "$launcher")"
    [ ! -e "$old_launcher" ] || fail "the launcher of an earlier version was left"
    grep -qx 'Icon=orvella' "$launcher" || fail "launcher without Icon=orvella"
    for size in 16x16 48x48 256x256; do
        [ -f "$XDG_DATA_HOME/icons/hicolor/$size/apps/orvella.png" ] || fail "no $size icon"
    done
    [ ! -e "$HOME/.local/share" ] || fail "launcher or icons outside XDG_DATA_HOME"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$launcher" || fail "launcher does not validate"
    fi
}

check_removed() { # prefix
    [ ! -e "$1/orvella" ] && [ ! -e "$1/help" ] && [ ! -e "$1/Language" ] && [ ! -e "$1/icons" ] ||
        fail "program files left in $1: $(ls -A "$1")"
    [ ! -e "$launcher" ] || fail "launcher left"
    [ -z "$(find "$XDG_DATA_HOME/icons" -name 'orvella.*' 2>/dev/null)" ] || fail "icons left"
}

# A first install into the default folder: the defaults of the runnable folder come along as
# program files; no data folder is made (the program makes it at its first start).
prefix="$HOME/.local/opt/orvella"
"$install" --from "$work/run" >"$work/out" 2>&1 || fail "install: $(cat "$work/out")"
check_installed "$prefix" "\"$prefix/orvella\""
cmp -s "$work/run/Notes.qvnl" "$prefix/Notes.qvnl" || fail "default notes not copied"
[ ! -e "$data_dir" ] || fail "the install made the data folder"
grep -qF "$data_dir" "$work/out" || fail "the install does not say where the notes are: $(cat "$work/out")"

# The user works: the data folder fills, a library file is saved in it, and an autostart entry
# from a build folder exists.
mkdir -p "$data_dir"
for f in "${data_files[@]}"; do
    echo "the user's $f" >"$data_dir/$f"
done
echo "library" >"$data_dir/work.ovl"
mkdir -p "$(dirname "$autostart")"
printf '[Desktop Entry]\nType=Application\nName=Orvella\nExec="/somewhere/build/release/bin/orvella"\n' >"$autostart"
# The launcher as earlier versions named it.
cp "$launcher" "$old_launcher"

# An update from a newer build: one file more, one less, new defaults; the user's data stays.
echo "new" >"$work/run/added.txt"
rm "$work/run/Language/Default.qvlp"
echo "newer defaults" >"$work/run/Notes.qvnl"
"$install" --from "$work/run" >"$work/out" 2>&1 || fail "update: $(cat "$work/out")"
for f in "${data_files[@]}"; do
    [ "$(cat "$data_dir/$f")" = "the user's $f" ] || fail "update changed $f"
done
[ "$(cat "$prefix/Notes.qvnl")" = "newer defaults" ] || fail "update kept the old default notes"
[ -f "$prefix/added.txt" ] || fail "update did not add a new file"
[ ! -e "$prefix/Language/Default.qvlp" ] || fail "update kept a file the new build no longer has"
grep -qxF "Exec=\"$prefix/orvella\"" "$autostart" || fail "autostart entry not moved to the installed program"
grep -qx 'Name=Orvella' "$autostart" || fail "autostart entry lost its other keys"
cp "$run_dir/Language/Default.qvlp" "$work/run/Language/"
cp "$run_dir/Notes.qvnl" "$work/run/Notes.qvnl"

# While Orvella runs (it holds a lock in its data folder) nothing is changed.
(exec 9>>"$data_dir/.orvella.lock" && flock 9 && exec sleep 60) &
holder=$!
for _ in $(seq 50); do
    flock -n "$data_dir/.orvella.lock" true || break
    sleep 0.1
done
"$install" --from "$work/run" >"$work/out" 2>&1 && fail "install while running succeeded"
"$install" --uninstall >"$work/out" 2>&1 && fail "uninstall while running succeeded"
[ -x "$prefix/orvella" ] && [ -f "$launcher" ] || fail "a refused command changed the installation"
kill "$holder" && wait "$holder" 2>/dev/null
holder=""

# Uninstall keeps the data folder; the autostart entry would start nothing.
"$install" --uninstall >"$work/out" 2>&1 || fail "uninstall: $(cat "$work/out")"
check_removed "$prefix"
[ ! -e "$prefix" ] || fail "program folder left: $(ls -A "$prefix")"
for f in "${data_files[@]}"; do
    [ "$(cat "$data_dir/$f")" = "the user's $f" ] || fail "uninstall lost $f"
done
[ -f "$data_dir/work.ovl" ] || fail "a file of the user in the data folder was removed"
[ ! -e "$autostart" ] || fail "autostart entry of the removed program left"

# An earlier version kept its data in the program folder: an update leaves them there for the new
# program to copy, and an entry that starts a program that is gone goes at the uninstall.
prefix="$work/earlier"
mkdir -p "$prefix"
for f in "${data_files[@]}"; do
    echo "earlier $f" >"$prefix/$f"
done
"$install" --from "$work/run" --prefix "$prefix" >"$work/out" 2>&1 || fail "update of an earlier version: $(cat "$work/out")"
for f in "${data_files[@]}"; do
    [ "$(cat "$prefix/$f")" = "earlier $f" ] || fail "the update replaced the earlier version's $f"
done
grep -q "first start copies them" "$work/out" || fail "the update does not say where the notes go: $(cat "$work/out")"
printf '[Desktop Entry]\nType=Application\nName=Orvella\nExec="/gone/orvella"\n' >"$autostart"
"$install" --uninstall --prefix "$prefix" >"$work/out" 2>&1 || fail "uninstall: $(cat "$work/out")"
[ "$(cat "$prefix/Notes.qvnl")" = "earlier Notes.qvnl" ] || fail "uninstall removed the earlier version's notes"
[ ! -e "$autostart" ] || fail "an entry for a program that is gone was left"

# A folder with a space, a quote and an ampersand: the Exec value quotes and escapes it.
prefix="$work/my \"apps\" & co/orvella"
"$install" --from "$work/run" --prefix "$prefix" >"$work/out" 2>&1 || fail "install: $(cat "$work/out")"
check_installed "$prefix" "\"$work/my \\\\\"apps\\\\\" & co/orvella/orvella\""
# An entry that starts another copy that is still there is not this uninstall's to remove.
printf '[Desktop Entry]\nType=Application\nName=Orvella\nExec="%s"\n' "$run_dir/orvella" >"$autostart"

# Uninstall with the data leaves nothing of the installation and no data folder.
"$install" --uninstall --remove-data --prefix "$prefix" >"$work/out" 2>&1 || fail "uninstall: $(cat "$work/out")"
check_removed "$prefix"
[ ! -e "$prefix" ] || fail "folder left: $(ls -A "$prefix")"
[ -f "$autostart" ] || fail "the entry of another copy was removed"
[ -f "$data_dir/work.ovl" ] && [ ! -e "$data_dir/Notes.qvnl" ] || fail "--remove-data removed the wrong files: $(ls -A "$data_dir")"
rm "$data_dir/work.ovl"
"$install" --uninstall --remove-data --prefix "$prefix" >"$work/out" 2>&1 || fail "uninstall: $(cat "$work/out")"
[ ! -e "$data_dir" ] || fail "the data folder was left: $(ls -A "$data_dir")"

echo "PASSED"
