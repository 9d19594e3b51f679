#!/bin/sh
# Writes the seeds of the level_audit fuzz target into fuzz/corpus/level_audit/: the play loader's
# seed levels (written first by level_load_seeds.sh), which lie about their sizes and counts, cut
# their chunks short and hold kinds outside the table, as the audit must read them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/level_load_seeds.sh"
out=$here/corpus/level_audit
rm -rf "$out"
mkdir -p "$out"
cp "$here"/corpus/level_load/* "$out"/
