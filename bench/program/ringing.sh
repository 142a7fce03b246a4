#!/usr/bin/env bash
# Memory over a long run with a note ringing: 100 notes on the desktop, note 1's alarm falls due 20
# seconds after the start and loops its sound (on the null sink) until the end. The resident set
# is sampled every 30 seconds for ORVELLA_BENCH_RINGING_MINUTES (10) minutes from the first ring;
# each sample also says whether the sound stream is playing. One run.
# Usage: ringing.sh RUN_DIR
set -euo pipefail
run_dir=$(cd "$1" && pwd)
source "$(dirname "$0")/lib.sh"
build_xwatch
minutes=${ORVELLA_BENCH_RINGING_MINUTES:-10}

start_desktop
"$bench_dir/../../scripts/make-installation.sh" "$run_dir" "$work/app" 100 --desktop 100 --alarm-in 20 >/dev/null
launch orvella 101 120 --exclude "Starting" -- "$work/app/orvella" || { echo "Orvella did not start" >&2; exit 1; }
wait_for 60 sh -c 'pactl list short sink-inputs | grep -q .' || { echo "the alarm did not ring" >&2; exit 1; }
echo "ringing from $(date -u +%H:%M:%S) UTC, RSS after start-up was sampled below" >&2
samples=() ticks0=$(cpu_ticks_of "$program_pid")
echo "| minute | RSS (KiB) | sound stream |"
echo "|---|---|---|"
for ((i = 0; i <= minutes * 2; i++)); do
    [ "$i" -gt 0 ] && sleep 30
    kill -0 "$program_pid" 2>/dev/null || { echo "the program ended" >&2; exit 1; }
    samples+=("$(rss_of "$program_pid")")
    streams=$(pactl list short sink-inputs | wc -l)
    printf '| %s | %s | %s |\n' "$(awk -v i="$i" 'BEGIN { printf "%.1f", i / 2 }')" "${samples[-1]}" \
        "$([ "$streams" -gt 0 ] && echo playing || echo none)"
done
ticks1=$(cpu_ticks_of "$program_pid")
printf '%s\n' "${samples[@]}" | awk -v ticks=$((ticks1 - ticks0)) -v hz="$clk_tck" -v s=$((minutes * 60)) '
    NR == 1 { first = $1; min = $1; max = $1 } { if ($1 < min) min = $1; if ($1 > max) max = $1; last = $1 }
    END { printf "\nfirst %d KiB, last %d KiB, range %d..%d KiB: %+.1f %% .. %+.1f %% of the first sample; CPU while ringing %.2f %%\n",
        first, last, min, max, 100 * (min - first) / first, 100 * (max - first) / first, 100 * ticks / hz / s }'
