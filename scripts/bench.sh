#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them: five repetitions, aggregates only (read the medians).
# Extra arguments go to the benchmark binary, for example --benchmark_filter=Sort.
#
#   scripts/bench.sh --program [PART...]   the whole program instead, on private X displays, side by
#                                           side with xpad (installed here, never by the README's
#                                           commands); PART names a script bench/program/PART.sh
#                                           that takes the runnable folder (startup, idle, scroll,
#                                           shutdown, ringing: the 10-minute run, biglist:
#                                           200,000 notes in the list, settled: 1,000 desktop
#                                           windows until the RSS settles, with and without a
#                                           window manager, xrequests, heap, wakeups); without a
#                                           PART: startup, idle and scroll.
#                                           ORVELLA_BENCH_RUNS and ORVELLA_BENCH_CASES (startup.sh)
#                                           pass through.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run test
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORVELLA_BUILD_BENCH=ON -DORVELLA_BUILD_TESTS=OFF

if [ "${1:-}" = --program ]; then
    shift
    cmake --build "$root/build/bench" -j2 --target orvella orvella-data
    parts=("$@")
    [ ${#parts[@]} -gt 0 ] || parts=(startup idle scroll)
    (source "$root/bench/program/lib.sh" && install_bench_deps)
    for part in "${parts[@]}"; do
        # The helpers and the scripts with arguments of their own are not parts.
        runnable=yes
        case $part in
        lib | xpad-notes | profile | bulkimport) runnable=no ;;
        esac
        if [ $runnable = no ] || [ ! -x "$root/bench/program/$part.sh" ]; then
            echo "unknown part: $part (startup, idle, scroll, shutdown, settled, ringing, biglist, ...)" >&2
            exit 2
        fi
        "$root/bench/program/$part.sh" "$root/build/bench/bin"
    done
    exit 0
fi

cmake --build "$root/build/bench" -j2 --target persistence_bench model_bench clock_bench notes_bench list_bench
for bench in persistence_bench model_bench notes_bench list_bench; do
    "$root/build/bench/bench/$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
# The clock at 100 % and at 200 %.
for scale in 1 2; do
    QT_SCALE_FACTOR=$scale "$root/build/bench/bench/clock_bench" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true "$@"
done
