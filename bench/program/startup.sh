#!/usr/bin/env bash
# Start-up of the whole program against xpad: for each case, ORVELLA_BENCH_RUNS (5) runs, each on a
# fresh desktop, and the medians. "visible" is the launch until the main window and every desktop
# window are viewable; "answers" until the program then answers a window manager's ping (it has
# handled everything queued before, the first paint of its windows included); RSS is read at the
# end of the watch, one second after the last change, and so is the CPU time the program used until then.
# Usage: startup.sh RUN_DIR
set -euo pipefail
run_dir=$(cd "$1" && pwd)
source "$(dirname "$0")/lib.sh"
build_xwatch

installation() { # NOTES DESKTOP: the generated installation, made once per case
    local target="$work/inst-$1-$2"
    [ -d "$target" ] || "$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$target" "$1" --desktop "$2" >/dev/null
    echo "$target"
}

# run_case PROGRAM LABEL PREPARE WATCH...: ORVELLA_BENCH_RUNS runs on fresh desktops, each prepared
# by the command PREPARE (which gets the desktop's HOME), started by launch with the WATCH arguments;
# one table row of medians.
run_case() {
    local name=$1 label=$2 prepare=$3 run v=() a=() r=() c=()
    shift 3
    for run in $(seq 1 "$runs"); do
        start_desktop
        $prepare "$HOME"
        if launch "$@"; then
            v+=("$mapped") a+=("$answered") r+=("$(rss_of "$program_pid")")
            c+=("$(awk -v t="$(cpu_ticks_of "$program_pid")" -v hz="$clk_tck" 'BEGIN { printf "%.2f", t / hz }')")
            echo "  $name, $label, run $run: visible $mapped s, answers $answered s, RSS ${r[-1]} KiB, CPU ${c[-1]} s" >&2
        else
            echo "  $name, $label, run $run: timeout" >&2
        fi
        stop_program
        stop_desktop
    done
    [ ${#v[@]} -gt 0 ] || return 0
    printf '| %s | %s | %s s | %s s | %s s | %s MiB |\n' "$name" "$label" "$(median "${v[@]}")" "$(median "${a[@]}")" \
        "$(median "${c[@]}")" "$(awk -v k="$(median "${r[@]}")" 'BEGIN { printf "%.1f", k / 1024 }')"
}

# orvella_case NOTES DESKTOP LABEL: the main window plus DESKTOP windows; with DESKTOP 0 only the
# main window is waited for.
orvella_case() {
    source_dir=$(installation "$1" "$2")
    copy_installation() { rm -rf "$work/app" && cp -r "$source_dir" "$work/app"; }
    if [ "$2" -eq 0 ]; then
        run_case Orvella "$3" copy_installation orvella 1 120 --title "Welcome!" -- "$work/app/orvella"
    else
        run_case Orvella "$3" copy_installation orvella $(($2 + 1)) 120 --exclude "Starting" -- "$work/app/orvella"
    fi
}

xpad_case() {
    xpad_notes() { "$bench_dir/xpad-notes.sh" "$1" "$xpad_count"; }
    xpad_count=$1
    run_case xpad "$2" xpad_notes xpad "$1" 600 -- xpad
}

cases=${ORVELLA_BENCH_CASES:-"0 100 1000/100 1000 xpad100 xpad1000 10000"}
echo "| program | case | visible (median) | answers (median) | CPU time of the program (median) | RSS after start (median) |"
echo "|---|---|---|---|---|---|"
for c in $cases; do
    case $c in
    0) orvella_case 0 0 "0 notes" ;;
    100) orvella_case 100 100 "100 notes, all on the desktop" ;;
    1000/100) orvella_case 1000 100 "1,000 notes, 100 on the desktop" ;;
    1000) orvella_case 1000 1000 "1,000 notes, all on the desktop" ;;
    10000) orvella_case 10000 0 "10,000 notes in the list" ;;
    10000/100) orvella_case 10000 100 "10,000 notes, 100 on the desktop" ;;
    xpad100) xpad_case 100 "100 notes, all on the desktop" ;;
    xpad1000) xpad_case 1000 "1,000 notes, all on the desktop" ;;
    *) echo "unknown case $c" >&2 ;;
    esac
done
