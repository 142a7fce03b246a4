#!/usr/bin/env bash
# Installs what is missing and builds Orvella in Release; the runnable folder is build/release/bin.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVELLA_BUILD_TESTS=OFF
cmake --build "$root/build/release" -j2
