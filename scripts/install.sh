#!/usr/bin/env bash
# Installs Orvella for the current user: builds it in Release, copies the runnable folder to a
# folder the user owns, marks it as installed (only an installed program may write the login
# autostart entry) and adds a launcher with the program's icon to the applications menu.
# The program keeps the user's notes, categories, options and window placements in its data folder
# ($XDG_DATA_HOME/orvella, by default ~/.local/share/orvella), never beside itself: an update
# replaces the program's files and never touches the data. The data an earlier version kept in the
# program folder stay there until the new program has copied them to the data folder at its first
# start.
set -euo pipefail

usage() {
    cat >&2 <<'EOF'
Usage: install.sh [--prefix DIR] [--from RUN_DIR] [--uninstall [--remove-data]]
  --prefix DIR    the program folder (default ~/.local/opt/orvella)
  --from RUN_DIR  install this runnable folder instead of building one
  --uninstall     remove the program, its launcher, its icons and an autostart entry that starts
                  it; the data folder stays
  --remove-data   with --uninstall: remove the data folder too (and data an earlier version
                  kept in the program folder)
EOF
    exit 2
}

root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$HOME/.local/opt/orvella"
run_dir=""
uninstall=false
remove_data=false
while [ $# -gt 0 ]; do
    case $1 in
    --prefix) [ $# -ge 2 ] || usage && prefix=$2 && shift 2 ;;
    --from) [ $# -ge 2 ] || usage && run_dir=$2 && shift 2 ;;
    --uninstall) uninstall=true && shift ;;
    --remove-data) remove_data=true && shift ;;
    *) usage ;;
    esac
done
[ "$remove_data" = false ] || [ "$uninstall" = true ] || usage
prefix=$(realpath -m "$prefix")

# The base folders of the XDG rules; a relative value is to be ignored.
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home="$HOME/.local/share"
config_home=${XDG_CONFIG_HOME:-}
[[ $config_home == /* ]] || config_home="$HOME/.config"
# The launcher has the id of the package's launcher, so that it takes that one's place in the menu.
launcher="$data_home/applications/io.github.orvella.Orvella.desktop"
# Earlier versions wrote it under this name.
old_launcher="$data_home/applications/orvella.desktop"
icons="$data_home/icons/hicolor"
autostart="$config_home/autostart/orvella.desktop"
manifest="$prefix/.orvella-files"
# The program writes the autostart entry only when its folder carries this marker.
marker="$prefix/.orvella-installed"
# The data folder, chosen as the program chooses it.
data_dir=${ORVELLA_DATA_DIR:-$data_home/orvella}
data_files=(Notes.qvnl Categories.qvcl Options.qvod FormStat.qvfs Import.qvij)
# An earlier version kept its data in the program folder; only it wrote an options file there.
earlier_data=false
[ -f "$prefix/Options.qvod" ] && earlier_data=true

is_data_file() {
    local name
    for name in "${data_files[@]}"; do
        [ "$1" = "$name" ] && return 0
    done
    return 1
}

# The default notes and categories are program files, unless they are an earlier version's data.
is_users_file() {
    [ "$earlier_data" = true ] && is_data_file "$1"
}

# The Exec value of a desktop entry for a program path: quoted, with the backslash escapes of a
# quoted argument, then of a string value, and % doubled (as the program writes its autostart entry).
exec_value() {
    local path=$1 quoted="" c i
    for ((i = 0; i < ${#path}; i++)); do
        c=${path:i:1}
        case $c in
        '"' | '`' | '$' | '\') quoted+="\\$c" ;;
        *) quoted+=$c ;;
        esac
    done
    quoted="\"$quoted\""
    quoted=${quoted//\\/\\\\}
    printf '%s' "${quoted//%/%%}"
}

# The running program holds a kernel lock on a file in its data folder (an earlier version: in the
# program folder).
refuse_while_running() {
    local lock
    for lock in "$data_dir/.orvella.lock" "$prefix/.orvella.lock"; do
        if [ -e "$lock" ] && command -v flock >/dev/null && ! flock -n "$lock" true; then
            echo "Orvella is running: shut it down first (\"Shut Down Orvella\" in its tray menu, or orvella --quit)." >&2
            exit 1
        fi
    done
}

# The value of the Exec key of a desktop entry, as written.
exec_of() {
    sed -n 's/^Exec=//p' "$1" | head -n 1
}

# Whether the program an Exec value written by exec_value names is there: the value is undone
# (%% to %, then the string escape, then the quoting) and the path looked at.
entry_program_exists() {
    local value=$1 path
    [[ $value == \"*\" ]] || return 0
    value=${value//%%/%}
    value=${value//\\\\/\\}
    path=$(printf '%s' "${value:1:${#value}-2}" | sed 's/\\\(["`$\\]\)/\1/g')
    [ -e "$path" ]
}

refresh_caches() {
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database -q "$data_home/applications" 2>/dev/null || true
    fi
    if command -v gtk-update-icon-cache >/dev/null && [ -d "$icons" ]; then
        gtk-update-icon-cache -q -t -f "$icons" 2>/dev/null || true
    fi
}

# Removes the program files of the manifest that the given list does not hold, then their folders
# when that leaves them empty (deepest first).
remove_program_files() {
    local keep_listed=$1 rel dir
    [ -f "$manifest" ] || return 0
    while IFS= read -r rel; do
        [ -n "$rel" ] || continue
        is_users_file "$rel" && continue
        grep -qxF -- "$rel" "$keep_listed" 2>/dev/null && continue
        rm -f -- "$prefix/$rel"
    done <"$manifest"
    sed -n 's|/[^/]*$||p' "$manifest" | sort -ru | while IFS= read -r dir; do
        while [ "$dir" != . ]; do
            rmdir -- "$prefix/$dir" 2>/dev/null || break
            dir=$(dirname "$dir")
        done
    done
}

remove_icons() {
    local icon
    for icon in "$icons"/*/apps/orvella.png "$icons"/scalable/apps/orvella.svg; do
        [ -e "$icon" ] && rm -f -- "$icon"
    done
    return 0
}

if [ "$uninstall" = true ]; then
    refuse_while_running
    [ -d "$prefix" ] || echo "Nothing installed in $prefix." >&2
    if [ -d "$prefix" ]; then
        remove_program_files /dev/null
        rm -f -- "$manifest" "$marker" "$prefix/.orvella.lock"
        if [ "$remove_data" = true ]; then
            for name in "${data_files[@]}"; do
                rm -f -- "$prefix/$name"
            done
        fi
        rmdir -- "$prefix" 2>/dev/null || echo "Kept in $prefix: $(ls -A "$prefix" | tr '\n' ' ')"
    fi
    if [ "$remove_data" = true ] && [ -d "$data_dir" ]; then
        for name in "${data_files[@]}" .orvella.lock; do
            rm -f -- "$data_dir/$name"
        done
        rm -rf -- "$data_dir/Language"
        rmdir -- "$data_dir" 2>/dev/null || echo "Kept in $data_dir: $(ls -A "$data_dir" | tr '\n' ' ')"
    elif [ -d "$data_dir" ]; then
        echo "Your notes stay in $data_dir."
    fi
    # The session would start a program that is gone: an entry that starts this copy, or any copy
    # whose program is no longer there.
    if [ -f "$autostart" ]; then
        entry_exec=$(exec_of "$autostart")
        if [ "$entry_exec" = "$(exec_value "$prefix/orvella")" ] || ! entry_program_exists "$entry_exec"; then
            rm -f -- "$autostart"
        fi
    fi
    rm -f -- "$launcher" "$old_launcher"
    remove_icons
    refresh_caches
    echo "Orvella removed from $prefix."
    exit 0
fi

if [ -z "$run_dir" ]; then
    "$root/scripts/build-release.sh"
    run_dir="$root/build/release/bin"
fi
run_dir=$(realpath -m "$run_dir")
[ -x "$run_dir/orvella" ] || {
    echo "no runnable folder: $run_dir" >&2
    exit 1
}
[ "$run_dir" != "$prefix" ] || {
    echo "the runnable folder is the program folder: $prefix" >&2
    exit 1
}
refuse_while_running

# The program's files, each copied beside its place and renamed over it (a running copy of the
# old program keeps its file); the data an earlier version kept here stay as they are.
mkdir -p "$prefix"
new_manifest=$(mktemp "$prefix/.orvella-files.XXXXXX")
trap 'rm -f -- "$new_manifest"' EXIT
# What a run of an earlier version left in the runnable folder (its options, window places, import
# journal and lock) is not part of the program.
(cd "$run_dir" && find . -type f ! -name .orvella.lock ! -name .orvella-installed ! -name '.orvella-files*' \
    ! -path ./Options.qvod ! -path ./FormStat.qvfs ! -path ./Import.qvij -printf '%P\n' | sort) >"$new_manifest"
while IFS= read -r rel; do
    target="$prefix/$rel"
    is_users_file "$rel" && [ -e "$target" ] && continue
    mkdir -p "$(dirname "$target")"
    cp -p -- "$run_dir/$rel" "$target.new"
    mv -f -- "$target.new" "$target"
done <"$new_manifest"
# Files of an earlier version that this one no longer has.
remove_program_files "$new_manifest"
mv -f -- "$new_manifest" "$manifest"
trap - EXIT
echo "Installed by scripts/install.sh: this copy of Orvella may start when the user logs in." >"$marker"

# The launcher (from the template the package's launcher is made from) and the icon.
exec_line=$(exec_value "$prefix/orvella")
mkdir -p "$(dirname "$launcher")"
while IFS= read -r line; do
    # Quoted: the replacement is taken as it is (no & for the match).
    printf '%s\n' "${line//@ORVELLA_EXEC@/"$exec_line"}"
done <"$root/packaging/orvella.desktop.in" >"$launcher.new"
mv -f -- "$launcher.new" "$launcher"
rm -f -- "$old_launcher"
remove_icons
found_icon=false
for icon in "$run_dir"/icons/hicolor/*/apps/orvella.png "$run_dir"/icons/hicolor/scalable/apps/orvella.svg; do
    [ -e "$icon" ] || continue
    size=$(basename "$(dirname "$(dirname "$icon")")")
    mkdir -p "$icons/$size/apps"
    cp -- "$icon" "$icons/$size/apps/"
    found_icon=true
done
[ "$found_icon" = true ] || echo "warning: $run_dir has no icons; the launcher shows a generic one" >&2

# An autostart entry written by another copy of the program (a build folder, say) would start that
# copy with its own data at the next login: it now starts this one.
if [ -f "$autostart" ] && [ "$(exec_of "$autostart")" != "$exec_line" ]; then
    # Through the environment: awk would read escapes in a -v value.
    line="Exec=$exec_line" awk '/^Exec=/ { print ENVIRON["line"]; next } { print }' "$autostart" >"$autostart.new"
    mv -f -- "$autostart.new" "$autostart"
    echo "The autostart entry now starts $prefix/orvella."
fi

refresh_caches
echo "Orvella installed in $prefix; start it from the applications menu or with $prefix/orvella."
if [ "$earlier_data" = true ]; then
    echo "Your notes are still in $prefix; the first start copies them to $data_dir."
else
    echo "Orvella keeps your notes in $data_dir."
fi
