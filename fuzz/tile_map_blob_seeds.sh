#!/bin/sh
# Writes the seed blobs of the tile_map_blob fuzz target into fuzz/corpus/tile_map_blob/.
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/tile_map_blob
mkdir -p "$out"
python3 - "$out" <<'PY'
import os, struct, sys
out = sys.argv[1]
def head(m0, m1, version, w, h):
    return struct.pack('<5I', m0, m1, version, w, h)
CUR, L0, L1 = 0x74696c65, 0x4b657374, 0x72756e65
front = bytes(range(1, 17))
back = bytes(range(0x21, 0x2b))
seeds = {
    'current_2x1': head(CUR, 0, 1, 2, 1) + front * 2 + back * 2,
    'legacy_2x1': head(L0, L1, 0, 2, 1) + front * 2 + bytes([1, 0, 2, 3]) * 2,
    # types past any definition, image indices past 31, crust styles past 19
    'odd_bytes_3x2': head(CUR, 0, 1, 3, 2) + bytes([0xff] * 16) * 6 + bytes([0xff] * 10) * 6,
    'truncated': head(CUR, 0, 1, 2, 2) + front * 3,
    'legacy_wrong_second_word': head(L0, 0, 0, 1, 1) + front + bytes(4),
    'size_that_lies': head(CUR, 0, 1, 60000, 60000) + front,
    'empty_map': head(CUR, 0, 1, 0, 5),
    'header_only_part': head(CUR, 0, 1, 1, 1)[:13],
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
PY
