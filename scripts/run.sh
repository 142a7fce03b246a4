#!/usr/bin/env bash
# Installs what building and running need, builds Orvella in Release and starts it from its runnable
# folder; the arguments go to the program (orvella --help lists them). The notes are kept in the data
# folder, never in the build folder, so a rebuild leaves them alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-release.sh"

# The data folder, chosen as the program chooses it.
data=${ORVELLA_DATA_DIR:-}
if [ -z "$data" ]; then
    data=${XDG_DATA_HOME:-}
    [[ $data == /* ]] || data="$HOME/.local/share"
    data="$data/orvella"
fi
previous=""
for arg in "$@"; do
    case $arg in
    --data-dir=*) data=${arg#--data-dir=} ;;
    *) [ "$previous" = --data-dir ] && data=$arg ;;
    esac
    previous=$arg
done
echo "Orvella keeps your notes in $data"
exec "$root/build/release/bin/orvella" "$@"
