#!/bin/sh
# Writes the seeds of the state_hashes fuzz target into fuzz/corpus/state_hashes/: sound files of
# none, one and several ticks, and the damaged forms the reader must refuse.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/corpus/state_hashes"
python3 - "$here/corpus/state_hashes" <<'PY'
import struct, sys
out = sys.argv[1]

def head(count, tag=b'htsw', version=1, parts=5):
    return tag + struct.pack('<HHI', version, parts, count)

def ticks(n):
    return b''.join(struct.pack('<5I', *[(t * 2654435761 + p) & 0xFFFFFFFF for p in range(5)]) for t in range(n))

seeds = {
    'empty_run': head(0),
    'one_tick': head(1) + ticks(1),
    'several_ticks': head(7) + ticks(7),
    'head_cut_short': head(3)[:9],
    'last_tick_cut_short': head(3) + ticks(3)[:-2],
    'bytes_after_the_ticks': head(2) + ticks(3),
    'count_lies': head(1000) + ticks(2),
    'huge_count': head(0xFFFFFFFF) + ticks(1),
    'other_tag': head(1, tag=b'ylpr') + ticks(1),
    'later_version': head(1, version=2) + ticks(1),
    'other_parts': head(1, parts=4) + ticks(1)[:16],
}
for name, data in seeds.items():
    open(f'{out}/{name}', 'wb').write(data)
PY
