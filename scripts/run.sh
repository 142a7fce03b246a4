#!/usr/bin/env bash
# Installs what is missing, builds Orvella in Release and starts it from its runnable folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-release.sh"
exec "$root/build/release/bin/orvella" "$@"
