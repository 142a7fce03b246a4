#!/usr/bin/env bash
# Start-up of the whole program against xpad: for each case, ORVELLA_BENCH_RUNS (5) runs, each on a
# fresh desktop, and the medians. "visible" is the launch until the main window and every desktop
# window are viewable; "answers" until the program then answers a window manager's ping (it has
# handled everything queued before, the first paint of its windows included). The program's CPU
# time (user plus system, all threads) and resident set are read the moment every window is
# visible ("at first sight"); then the resident set is sampled until it stops growing ("settled",
# see settle_rss in lib.sh), so that windows still painting or filling their caches count.
#
# Cases (ORVELLA_BENCH_CASES, a list):
#   0, 100, 1000/100, 1000, 10000, 10000/100   Orvella with NOTES[/DESKTOP] notes (desktop: all,
#                                              or the number after the slash; 0 and 10000: none,
#                                              only the main window is waited for)
#   xpad100, xpad1000                          xpad with that many notes
#   pair1000 (pairN)                           both programs with 1,000 (N) notes all on the desktop,
#                                              in the same run, with openbox and without a window
#                                              manager, alternately; then the ratios xpad/Orvella
#   200000                                     200,000 notes in the list: the start to a usable main
#                                              window (mapped and answering the ping), capped at
#                                              ORVELLA_BENCH_CAP seconds (120); a ping 2 s later
#                                              (whether it stays busy); then how soon SIGTERM ends it
#                                              (SIGKILL after 30 s)
#   200000term                                 the same installation, SIGTERM at each of the
#                                              moments ORVELLA_BENCH_TERM_AT ("0.5 2 5" seconds after
#                                              the launch): how soon the process ends (SIGKILL after
#                                              30 s)
# A case ending in "-nowm" (1000-nowm, xpad1000-nowm) runs without a window manager.
# Usage: startup.sh RUN_DIR
set -euo pipefail
run_dir=$(cd "$1" && pwd)
source "$(dirname "$0")/lib.sh"
build_xwatch
cap=${ORVELLA_BENCH_CAP:-120}

installation() { # NOTES DESKTOP: the generated installation, made once per case
    local target="$work/inst-$1-$2" t0
    if [ ! -d "$target" ]; then
        t0=$(date +%s%N)
        "$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$target" "$1" --desktop "$2" >/dev/null
        echo "  installation of $1 notes ($2 on the desktop) made in $(awk -v d=$(($(date +%s%N) - t0)) 'BEGIN { printf "%.1f", d / 1e9 }') s" >&2
    fi
    echo "$target"
}

# One run's figures, filled by measure_run: "visible answers cpu rss_sight rss_settled settled_after".
run_figures=""

# measure_run NAME LABEL WM PREPARE WATCH...: one run on a fresh desktop (WM: wm or nowm), prepared by
# the command PREPARE (which gets the desktop's HOME), started by launch with the WATCH arguments.
# Sets run_figures; false on a timeout.
measure_run() {
    local name=$1 label=$2 wm=$3 prepare=$4 ok=0
    shift 4
    start_desktop "$wm"
    $prepare "$HOME"
    if launch "$@"; then
        settle_rss "$program_pid"
        run_figures="$mapped $answered $sight_cpu $sight_rss $settled_rss $settled_after"
        echo "  $name, $label, $wm, run $run: visible $mapped s, answers $answered s, CPU $sight_cpu s," \
            "RSS $(mib "$sight_rss") MiB at first sight, $(mib "$settled_rss") MiB settled after $settled_after s" \
            "$([ "$settled_capped" = yes ] && echo "(still growing at the cap)");" \
            "X server CPU $(cpu_seconds_of "$xvfb_pid") s$([ -n "$wm_pid" ] && echo ", openbox $(cpu_seconds_of "$wm_pid") s"); $(machine_state)" >&2
    else
        echo "  $name, $label, $wm, run $run: timeout (all windows visible at: $answered)" >&2
        ok=1
    fi
    stop_program
    stop_desktop
    return $ok
}

# A row of the main table, kept for the end: the medians of the runs' figures (lines of
# measure_run's run_figures).
row() { # NAME LABEL WM FIGURES...
    local name=$1 label=$2 wm=$3 v=() a=() c=() s=() r=() w=() line
    shift 3
    [ $# -gt 0 ] || { printf '| %s | %s | %s | no run within the time | | | | |\n' "$name" "$label" "$wm" >>"$work/rows"; return 0; }
    for line in "$@"; do
        read -r v1 a1 c1 s1 r1 w1 <<<"$line"
        v+=("$v1") a+=("$a1") c+=("$c1") s+=("$s1") r+=("$r1") w+=("$w1")
    done
    printf '| %s | %s | %s | %s s | %s s | %s s | %s MiB | %s MiB (%s s) |\n' "$name" "$label" \
        "$([ "$wm" = wm ] && echo openbox || echo none)" "$(median "${v[@]}")" "$(median "${a[@]}")" \
        "$(median "${c[@]}")" "$(mib "$(median "${s[@]}")")" "$(mib "$(median "${r[@]}")")" "$(median "${w[@]}")" >>"$work/rows"
}

# The median of one field (1-based) of the runs' figures.
field_median() { # FIELD FIGURES...
    local f=$1
    shift
    median "$(printf '%s\n' "$@" | awk -v f="$f" '{ print $f }')"
}

thousands() { echo "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }

copy_of() { rm -rf "$work/app" && cp -r "$1" "$work/app"; }

# Orvella's watch: the main window plus DESKTOP windows; with DESKTOP 0 only the main window.
orvella_watch() {
    if [ "$1" -eq 0 ]; then
        echo orvella 1 "$cap" --title "Welcome!" -- "$work/app/orvella"
    else
        echo orvella $(($1 + 1)) "$cap" --exclude "Starting" -- "$work/app/orvella"
    fi
}

orvella_case() { # NOTES DESKTOP LABEL WM
    local figures=() watch
    source_dir=$(installation "$1" "$2")
    copy_installation() { copy_of "$source_dir"; }
    read -r -a watch <<<"$(orvella_watch "$2")"
    for run in $(seq 1 "$runs"); do
        if measure_run Orvella "$3" "$4" copy_installation "${watch[@]}"; then figures+=("$run_figures"); fi
    done
    row Orvella "$3" "$4" "${figures[@]}"
}

xpad_notes() { "$bench_dir/xpad-notes.sh" "$1" "$xpad_count"; }

xpad_case() { # NOTES LABEL WM
    local figures=()
    xpad_count=$1
    for run in $(seq 1 "$runs"); do
        if measure_run xpad "$2" "$3" xpad_notes xpad "$1" 600 -- xpad; then figures+=("$run_figures"); fi
    done
    row xpad "$2" "$3" "${figures[@]}"
}

# pair_case NOTES LABEL: both programs, all notes on the desktop, with and without a window manager,
# each run of each of the four alternating with the others; the rows, and the ratios for the end.
pair_case() {
    local label=$2 wm ow=() xw=() on=() xn=() watch
    source_dir=$(installation "$1" "$1")
    copy_installation() { copy_of "$source_dir"; }
    read -r -a watch <<<"$(orvella_watch "$1")"
    xpad_count=$1
    for run in $(seq 1 "$runs"); do
        for wm in wm nowm; do
            if measure_run Orvella "$label" "$wm" copy_installation "${watch[@]}"; then
                if [ "$wm" = wm ]; then ow+=("$run_figures"); else on+=("$run_figures"); fi
            fi
            if measure_run xpad "$label" "$wm" xpad_notes xpad "$1" 600 -- xpad; then
                if [ "$wm" = wm ]; then xw+=("$run_figures"); else xn+=("$run_figures"); fi
            fi
        done
    done
    row Orvella "$label" wm "${ow[@]}"
    row xpad "$label" wm "${xw[@]}"
    row Orvella "$label" nowm "${on[@]}"
    row xpad "$label" nowm "${xn[@]}"
    ratios() { # WM ORVELLA_FIGURES_NAME XPAD_FIGURES_NAME
        local -n o=$2 x=$3
        [ ${#o[@]} -gt 0 ] && [ ${#x[@]} -gt 0 ] || return 0
        awk -v wm="$([ "$1" = wm ] && echo openbox || echo none)" \
            -v ov="$(field_median 1 "${o[@]}")" -v xv="$(field_median 1 "${x[@]}")" \
            -v oc="$(field_median 3 "${o[@]}")" -v xc="$(field_median 3 "${x[@]}")" \
            -v os="$(field_median 4 "${o[@]}")" -v xs="$(field_median 4 "${x[@]}")" \
            -v or="$(field_median 5 "${o[@]}")" -v xr="$(field_median 5 "${x[@]}")" \
            -v label="$label" 'BEGIN { printf "| %s | %s | %.2f × | %.2f × | %.2f | %.2f |\n", label, wm,
                xv / ov, xc / oc, os / xs, or / xr }' >>"$work/ratios"
    }
    ratios wm ow xw
    ratios nowm on xn
}

# big_list_case NOTES LABEL: the start to a usable main window with NOTES notes in the list, capped;
# a ping 2 s later; then SIGTERM, and the time until the process has ended (SIGKILL after 30 s). Its
# row is for the end.
big_list_case() {
    local label=$2 figures=() outcomes=() ends=() laters=() watch t0 t1 outcome cpu main
    source_dir=$(installation "$1" 0)
    read -r -a watch <<<"$(orvella_watch 0)"
    for run in $(seq 1 "$runs"); do
        start_desktop
        copy_of "$source_dir"
        if launch "${watch[@]}"; then
            outcome="usable after $answered s (mapped $mapped s)"
            figures+=("$mapped $answered $sight_cpu $sight_rss")
            sleep 2
            main=$(window_of "Welcome!") || main=""
            laters+=("$([ -n "$main" ] && "$xwatch" ping "$main" 30 || echo none)")
            outcome+=", a ping 2 s later answered in ${laters[-1]} s"
        elif [ "$answered" = - ]; then
            outcome="over cap: no main window within $cap s"
        else
            outcome="over cap: mapped after $answered s, no answer to the ping within $cap s"
        fi
        outcomes+=("$outcome")
        cpu=$(cpu_seconds_of "$program_pid" 2>/dev/null) || cpu="?"
        if kill -0 "$program_pid" 2>/dev/null; then
            t0=$(date +%s%N)
            kill -TERM "$program_pid"
            if wait_for 30 ended "$program_pid"; then
                t1=$(date +%s%N)
                ends+=("$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.2f s", d / 1e9 }')")
            else
                ends+=("not within 30 s")
            fi
        else
            ends+=("had ended")
        fi
        echo "  Orvella, $label, run $run: $outcome, CPU $cpu s until then; SIGTERM: ${ends[-1]}; $(machine_state)" >&2
        stop_program 1
        stop_desktop
    done
    if [ ${#figures[@]} -gt 0 ]; then
        printf '| %s | usable in %d of %d runs: %s s (median), mapped %s s | %s s | %s MiB | %s s | %s |\n' "$label" \
            ${#figures[@]} "$runs" "$(field_median 2 "${figures[@]}")" "$(field_median 1 "${figures[@]}")" \
            "$(field_median 3 "${figures[@]}")" "$(mib "$(field_median 4 "${figures[@]}")")" \
            "$(IFS='/' && echo "${laters[*]}")" "$(IFS=';' && echo "${ends[*]}")"
    else
        printf '| %s | over cap (%s s) in all %d runs: %s | — | — | — | %s |\n' "$label" "$cap" "$runs" \
            "$(IFS=';' && echo "${outcomes[*]}")" "$(IFS=';' && echo "${ends[*]}")"
    fi >>"$work/biglist"
}

# term_case NOTES LABEL: SIGTERM during the start with NOTES notes in the list, at each moment of
# ORVELLA_BENCH_TERM_AT; the time from the signal until the process has ended. Its row is for the end.
term_case() {
    local label=$2 at pid t0 t1 ends
    source_dir=$(installation "$1" 0)
    for at in ${ORVELLA_BENCH_TERM_AT:-0.5 2 5}; do
        ends=()
        for run in $(seq 1 "$runs"); do
            start_desktop
            copy_of "$source_dir"
            "$work/app/orvella" >"$work/term.log" 2>&1 &
            pid=$!
            sleep "$at"
            t0=$(date +%s%N)
            kill -TERM "$pid" 2>/dev/null || true
            if wait_for 30 ended "$pid"; then
                t1=$(date +%s%N)
                ends+=("$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.2f", d / 1e9 }')")
            else
                kill -9 "$pid" 2>/dev/null || true
                ends+=(">30")
            fi
            wait "$pid" 2>/dev/null || true
            echo "  Orvella, $label, SIGTERM at $at s, run $run: ended after ${ends[-1]} s; $(machine_state)" >&2
            stop_desktop
        done
        printf '| %s | %s s | %s s | %s |\n' "$label" "$at" "$(median "${ends[@]//>/}")" "${ends[*]}" >>"$work/terms"
    done
}

cases=${ORVELLA_BENCH_CASES:-"0 100 xpad100 1000/100 pair1000 10000 200000"}
echo "Machine at the start: $(machine_state)"
for c in $cases; do
    wm=wm
    case $c in *-nowm) wm=nowm c=${c%-nowm} ;; esac
    case $c in
    0) orvella_case 0 0 "0 notes" "$wm" ;;
    100) orvella_case 100 100 "100 notes, all on the desktop" "$wm" ;;
    1000/100) orvella_case 1000 100 "1,000 notes, 100 on the desktop" "$wm" ;;
    1000) orvella_case 1000 1000 "1,000 notes, all on the desktop" "$wm" ;;
    10000) orvella_case 10000 0 "10,000 notes in the list" "$wm" ;;
    10000/100) orvella_case 10000 100 "10,000 notes, 100 on the desktop" "$wm" ;;
    xpad100) xpad_case 100 "100 notes, all on the desktop" "$wm" ;;
    xpad1000) xpad_case 1000 "1,000 notes, all on the desktop" "$wm" ;;
    pair[0-9]*) pair_case "${c#pair}" "$(thousands "${c#pair}") notes, all on the desktop" ;;
    200000) big_list_case 200000 "200,000 notes in the list" ;;
    200000term) term_case 200000 "200,000 notes in the list" ;;
    *) echo "unknown case $c" >&2 ;;
    esac
done
if [ -s "$work/rows" ]; then
    echo
    echo "| program | case | window manager | visible (median) | answers (median) | CPU until visible (median) | RSS at first sight (median) | RSS settled (median; settled after) |"
    echo "|---|---|---|---|---|---|---|---|"
    cat "$work/rows"
fi
if [ -s "$work/ratios" ]; then
    echo
    echo "| case | window manager | visible: xpad / Orvella | CPU until visible: xpad / Orvella | RSS at first sight: Orvella / xpad | RSS settled: Orvella / xpad |"
    echo "|---|---|---|---|---|---|"
    cat "$work/ratios"
fi
if [ -s "$work/biglist" ]; then
    echo
    echo "| case | start to a usable main window (cap $cap s) | CPU until mapped (median) | RSS when mapped (median) | a ping 2 s later, per run | SIGTERM then: ended after |"
    echo "|---|---|---|---|---|---|"
    cat "$work/biglist"
fi
if [ -s "$work/terms" ]; then
    echo
    echo "| case | SIGTERM after the launch | ended after (median; 30 where it did not end) | per run |"
    echo "|---|---|---|---|"
    cat "$work/terms"
fi
echo
echo "Machine at the end: $(machine_state)"
