#!/bin/sh
# Writes the seed level files of the editor_level_load fuzz target into
# fuzz/corpus/editor_level_load/: the play loader's seeds (written first by level_load_seeds.sh)
# and the forms the editor reads by its own rules (the water of version 7, a background past the
# table, the header's bit 0).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/level_load_seeds.sh"
out=$here/corpus/editor_level_load
mkdir -p "$out"
cp "$here"/corpus/level_load/* "$out"/
python3 - "$out" <<'PY'
import os, struct, sys
out = sys.argv[1]

def header(version, background=1, flags=2, water=(3, 13, 1, 2)):
    h = struct.pack('<2I I 5B B H 3I i I I i 3H H 3H H', 0x4f737472, 0x6576696e, version,
                    background, 255, 0, 100, 0, 0, 40, 1, 0, 0, 2, 0, flags, 0,
                    128, 128, 128, 0x8000, 128, 128, 128, 600)
    if version >= 6:
        h += struct.pack('<i i B B H i', *water, 0, 16) + bytes(48)
    return h

def tiles(w, h):
    front = struct.pack('<H B B H B B B B B B 4B', 1, 0, 0, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
    back = struct.pack('<H B B 4B B B', 1, 0, 0, 0, 0, 0, 0, 0, 0)
    return struct.pack('<5I', 0x74696c65, 0, 1, w, h) + front * (w * h) + back * (w * h)

def record(kind, col, row, blob):
    return struct.pack('<iiiI', kind, col, row, len(blob)) + blob

def chunk(records):
    return struct.pack('<II', 0x6f626a31, len(records)) + b''.join(records)

body = tiles(4, 3)
seeds = {
    'editor_v7_water': header(7) + body + chunk([]),
    'editor_background_past_table': header(9, background=200) + body + chunk([record(74, 1, 1, b'')]),
    'editor_flag_bit_0': header(8, flags=3) + body + chunk([record(93, 0, 0, b''), record(74, 3, 2, b'')]),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
PY
