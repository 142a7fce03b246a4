#!/usr/bin/env bash
# Installs what is missing, builds Orvella in Release and starts it from its runnable folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVELLA_BUILD_TESTS=OFF
cmake --build "$root/build/release" -j2
exec "$root/build/release/bin/orvella" "$@"
