#!/bin/sh
# Writes the seed level files of the level_load fuzz target into fuzz/corpus/level_load/.
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/level_load
mkdir -p "$out"
python3 - "$out" <<'PY'
import os, struct, sys
out = sys.argv[1]

def header(version, start=(1, 0), music=255, stage_mode=0, background=1):
    h = struct.pack('<2I I 5B B H 3I i I I i 3H H 3H H', 0x4f737472, 0x6576696e, version,
                    background, music, stage_mode, 100, 0, 0, 40, start[0], start[1], 0, 2, 0, 2, 0,
                    128, 128, 128, 0x8000, 128, 128, 128, 600)
    assert len(h) == 64
    if version >= 6:
        h += struct.pack('<i i B B H i', 3, 13, 2, 0, 0, 0) + bytes(48)
    return h

def tiles(w, h, magic=(0x74696c65, 0), version=1):
    front = struct.pack('<H B B H B B B B B B 4B', 1, 0, 0, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
    back = struct.pack('<H B B 4B B B', 1, 0, 0, 0, 0, 0, 0, 0, 0)
    return struct.pack('<5I', magic[0], magic[1], version, w, h) + front * (w * h) + back * (w * h)

def record(kind, col, row, blob):
    return struct.pack('<iiiI', kind, col, row, len(blob)) + blob

def chunk(records, count=None):
    return struct.pack('<II', 0x6f626a31, len(records) if count is None else count) + b''.join(records)

body = tiles(4, 3)
seeds = {
    'v9_objects': header(9) + body + chunk([record(15, 1, 1, b'\x07\x00\x00\x00'), record(31, 2, 1, b'w0\x00')]),
    'v5_short_header': header(5, music=253) + body + chunk([]),
    'v1_music': header(1, music=254) + body + chunk([]),
    'legacy': tiles(3, 2, magic=(0x4b657374, 0x72756e65)),
    'no_objects_chunk': header(9) + body,
    'wrong_chunk_tag': header(9) + body + b'xjbo' + bytes(4),
    'count_lies': header(9) + body + chunk([record(1, 0, 0, b'')], count=0xFFFFFFFF),
    'record_overruns': header(9) + body + chunk([record(1, 0, 0, b'abc')])[:-2],
    'kind_out_of_table': header(9) + body + chunk([record(500, 0, 0, b''), record(-3, 0, 0, b'')]),
    'garbage_tail': header(9) + body + chunk([]) + b'not a replay at all',
    'tail_with_chunk_heads': header(9) + body + chunk([]) + struct.pack('<II', 0x72707367, 0xFFFFFFF0),
    'header_cut': header(9)[:100],
    'tiles_cut': header(9) + body[:50],
    'tiles_that_lie': header(9) + tiles(0, 0)[:12] + struct.pack('<II', 65536, 65536),
    'start_outside_map': header(9, start=(0xFFFFFFF0, 0x7FFFFFFF)) + body + chunk([]),
    'narrow_map': header(9) + tiles(1, 1) + chunk([]),
    'no_cells': header(9) + tiles(0, 0) + chunk([]),
    'one_wide_none_high': header(9) + tiles(1, 0) + chunk([]),
    'none_wide_a_side_high': header(9) + struct.pack('<5I', 0x74696c65, 0, 1, 0, 65536) + chunk([]),
    'widest_side_64_rows': header(9) + struct.pack('<5I', 0x74696c65, 0, 1, 65536, 64) + bytes(64),
    'object_outside_map': header(9) + body + chunk([record(15, 1, 1, b'\x07\x00\x00\x00'), record(15, 4, 9, b''),
                                                    record(15, -1, 0, b'')]),
    'more_objects_than_a_stage_holds': header(9) + body + chunk([record(15, 0, 0, b'')] * 4, count=65537),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
PY
