#!/bin/sh
# Writes the seeds of the editor_level_load fuzz target into fuzz/corpus/editor_level_load/. Each
# seed's first byte chooses how the editor opens the rest: 0 as a level's bytes, 1 as the file of a
# packed level, 2 packed first. The play loader's seeds (written first by level_load_seeds.sh) come
# in the three ways; then the forms the editor reads by its own rules (the water of version 7, a
# background past the table, the header's bit 0, a version past 9), and the packed files that
# attack it (a stream cut short, one that inflates past the largest level, one that is not a
# stream, and 65,536 objects piled on one cell).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/level_load_seeds.sh"
out=$here/corpus/editor_level_load
rm -rf "$out"
mkdir -p "$out"
python3 - "$here/corpus/level_load" "$out" <<'PY'
import os, struct, sys, zlib
source, out = sys.argv[1], sys.argv[2]

def gzip(data, level=9):
    c = zlib.compressobj(level, zlib.DEFLATED, 31)
    return c.compress(data) + c.flush()

def write(name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)

for name in sorted(os.listdir(source)):
    with open(os.path.join(source, name), 'rb') as f:
        level = f.read()
    write('raw_' + name, b'\0' + level)
    write('packed_' + name, b'\2' + level)
    write('gzip_' + name, b'\1' + gzip(level))

def header(version, background=1, flags=2, water=(3, 13, 1, 2), start=(1, 0)):
    h = struct.pack('<2I I 5B B H 3I i I I i 3H H 3H H', 0x4f737472, 0x6576696e, version,
                    background, 255, 0, 100, 0, 0, 40, start[0], start[1], 0, 2, 0, flags, 0,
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

def chunk(records, count=None):
    return struct.pack('<II', 0x6f626a31, len(records) if count is None else count) + b''.join(records)

body = tiles(4, 3)
seeds = {
    'editor_v7_water': header(7) + body + chunk([]),
    'editor_background_past_table': header(9, background=200) + body + chunk([record(74, 1, 1, b'')]),
    'editor_flag_bit_0': header(8, flags=3) + body + chunk([record(93, 0, 0, b''), record(74, 3, 2, b'')]),
    'editor_version_10': header(10) + body + chunk([]),
    'editor_version_max': header(0xFFFFFFFF) + body + chunk([]),
    'editor_start_outside': header(9, start=(4000, 3)) + body + chunk([]),
    'editor_objects_count_past_most': header(9) + body + chunk([], count=65537),
}
for name, data in seeds.items():
    write('raw_' + name, b'\0' + data)
    write('gzip_' + name, b'\1' + gzip(data))

level = header(9) + body + chunk([record(74, 1, 1, b'')])
write('gzip_cut_short', b'\1' + gzip(level)[:40])
write('gzip_not_a_stream', b'\1' + b'\x1f\x8b\x08\x00' + bytes(range(256)))
# Past the 64 MiB the editor inflates: a small file that would grow to 80 MiB.
write('gzip_inflates_past_the_largest_level', b'\1' + gzip(level + bytes(80 << 20)))
# 65,536 objects (a rival waypoint, with no fields) on one cell of a 20 x 12 map.
pile = header(9) + tiles(20, 12) + chunk([record(74, 5, 5, b'')] * 65536)
write('gzip_objects_piled_on_one_cell', b'\1' + gzip(pile))
PY
