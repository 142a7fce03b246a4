#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs them through CTest,
# then checks the source format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLA_BUILD_TESTS=ON
cmake --build "$root/build/test" -j2
ctest --test-dir "$root/build/test" --output-on-failure -j2 --timeout 300
"$root/scripts/check-format.sh"
