#!/usr/bin/env bash
# The kill-anywhere test with many more kills than CTest runs: every operation that writes several
# files (merge, category deletion with each answer, import, deletion of a selection) is killed after
# each of its file writes and then ROUNDS times at a random moment (default 40: about 400 kills in
# all), and after each kill the files must load together.
#
#   scripts/kill-anywhere.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
rounds=${2:-40}
cmake --build "$build" -j2 --target orvella_core_tests
ORVELLA_KILL_ROUNDS=$rounds "$build/tests/orvella_core_tests" --gtest_filter='Operations/KillAnywhereTest.*'
