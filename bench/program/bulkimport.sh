#!/usr/bin/env bash
# orvella-data import of 5,000 new notes into an installation of 10,000, side by side with the export
# of all 15,000 (the yardstick: reading and writing the same amount of data once), then the import
# of the same library again, which adds nothing, side by side with the first import.
#
#   bench/program/bulkimport.sh BIN_DIR [RUNS]
#
# BIN_DIR holds orvella-data and the Language folder (build/bench/bin after scripts/bench.sh
# --program, or build/test/bin). Needs farm-bench. Every run starts from a fresh copy of its
# installation; the copy is part of both commands of a pair.
set -euo pipefail
bin=$(cd "$1" && pwd)
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$bin/orvella-data"

# notes.json with count notes, keys from first on, in three categories (1 to 3).
make_notes() {
    local first=$1 count=$2 out=$3
    awk -v first="$first" -v count="$count" 'BEGIN {
        printf "{\"kind\": \"notes\", \"items\": [\n"
        for (i = 0; i < count; i++) {
            k = first + i
            printf "%s{\"Key\": %d, \"CategoryKey\": %d, \"NoteCaption\": \"Note %d about the weekly plan\", ", \
                (i ? ",\n" : ""), k, 1 + k % 3, k
            printf "\"NoteText\": \"Call the office about item %d.\\r\\nBring the papers and the keys.\", ", k
            printf "\"Priority\": %d, \"Unfold\": true}", k % 4
        }
        printf "\n]}\n"
    }' >"$out"
}

make_installation() {
    local dir=$1 first=$2 count=$3
    mkdir -p "$dir"
    cp -r "$bin/Language" "$dir/"
    make_notes "$first" "$count" "$work/notes.json"
    "$tool" build notes "$work/notes.json" "$dir/Notes.qvnl" --app-path "$dir"
    "$tool" build categories "$work/categories.json" "$dir/Categories.qvcl" --app-path "$dir"
}

cat >"$work/categories.json" <<'EOF'
{"kind": "categories", "items": [
 {"Key": 1, "Caption": "Home", "Description": "At home"},
 {"Key": 2, "Caption": "Work", "Description": "At work"},
 {"Key": 3, "Caption": "Errands", "Description": "On the way"}]}
EOF

make_installation "$work/ten" 1 10000
make_installation "$work/five" 20001 5000
"$tool" export "$work/new5000.ovl" --app-path "$work/five"
cp -r "$work/ten" "$work/fifteen"
"$tool" import "$work/new5000.ovl" --app-path "$work/fifteen" >"$work/first.txt"
grep -q "Notes successfully imported: 5000" "$work/first.txt"
again=$("$tool" import "$work/new5000.ovl" --app-path "$work/fifteen")
echo "$again" | grep -q "Notes successfully imported: 0"

import_new="rm -rf $work/a; cp -r $work/ten $work/a; exec $tool import $work/new5000.ovl --app-path $work/a"
import_again="rm -rf $work/b; cp -r $work/fifteen $work/b; exec $tool import $work/new5000.ovl --app-path $work/b"
export_all="rm -rf $work/c; cp -r $work/fifteen $work/c; exec $tool export $work/all.ovl --app-path $work/c"

echo "== import of 5,000 new notes into 10,000 (A) against the export of all 15,000 (B)"
farm-bench -n "$runs" --timeout 600 --vs "sh -c '$export_all'" -- sh -c "$import_new"
echo "== the same library again, adding nothing (A) against the first import (B)"
farm-bench -n "$runs" --timeout 600 --vs "sh -c '$import_new'" -- sh -c "$import_again"
