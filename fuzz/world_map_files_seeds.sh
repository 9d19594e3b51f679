#!/bin/sh
# Writes the seed inputs of the world_map_files fuzz target into fuzz/corpus/world_map_files/:
# a graph with two stages and their doors, and layouts for the target's own small map (stages "a"
# and "b", one connector), whole and damaged; descriptions. The first byte chooses the reader (0
# graph, 1 layout, 2 description).
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/world_map_files
mkdir -p "$out"
python3 - "$out" <<'PY'
import os, struct, sys
out = sys.argv[1]
def h(text):
    v = 0
    for ch in text.encode():
        v = (v * 65599 + (ch - 256 if ch > 127 else ch)) & 0xFFFFFFFF
    return v
def s(text): return text.encode() + b'\0'
def i32(v): return struct.pack('<i', v)
def u32(v): return struct.pack('<I', v)
def b(v): return bytes([1 if v else 0])
def stage(name, x, y, w, hgt):
    return s(name) + i32(x) + i32(y) + i32(-2) + i32(-3) + i32(w) + i32(hgt) + i32(3) + i32(1) + i32(-1) + i32(-1) + i32(0) + b(False) + i32(0)
def door(name, col, row):
    level, _, entry = name.partition('?')
    return s(name) + i32(col) + i32(row) + s(level) + s(entry) + b(True) + b(True)
def graph(stages):
    data = u32(0x77677364) + u32(len(stages))
    for name, blob, doors in sorted(stages, key=lambda e: h(e[0])):
        data += u32(h(name)) + u32(len(blob)) + blob + u32(0x77676464) + u32(len(doors))
        for dname, dblob in sorted(doors, key=lambda e: h(e[0])):
            data += u32(h(dname)) + u32(len(dblob)) + dblob
    return data
g = graph([('op01', stage('op01', 10, 20, 40, 22), [('w1?from_op', door('w1?from_op', 30, 7)), ('w2', door('w2', 2, 7))]),
           ('w1', stage('w1', 200, 20, 60, 30), [('op01?from_w1', door('op01?from_w1', 3, 8))])])
def conn_key():
    la, lb = 'ab', 'ba'
    return h(lb + la if lb > la else la + lb)
def layout(second_magic=0x776d6364, short=False):
    data = u32(0x776d6c64) + u32(2)
    for name in sorted(['a', 'b'], key=h):
        blob = s(name) + i32(300) + i32(40) + b(name == 'b') + b(True)
        data += u32(len(blob)) + blob
    data += u32(second_magic) + u32(2 if short else 1)
    blob = u32(conn_key()) + i32(1) + i32(250)
    data += u32(len(blob)) + blob
    if short:
        data += u32(4) + u32(conn_key())
    return data
seeds = {
    'graph': b'\0' + g,
    'graph_cut_in_door': b'\0' + g[:60],
    'graph_lying_count': b'\0' + g[:4] + u32(0x7FFFFFFF) + g[8:],
    'layout': b'\1' + layout(),
    'layout_bad_second_magic': b'\1' + layout(0x12345678),
    'layout_short_connector': b'\1' + layout(short=True),
    'empty_layout': b'\1',
    'graph_lying_sizes': b'\0' + graph([('a', s('a') + i32(2**31 - 1) + i32(-2**31) + i32(2**31 - 1) + i32(0)
                                                  + i32(2**31 - 1) + i32(2**31 - 1) + i32(2**31 - 1) + i32(2**31 - 1)
                                                  + i32(7) + i32(7) + i32(2**31 - 1) + b(True) + i32(2**31 - 1),
                                              [('b', door('b', 2**31 - 1, -2**31))]),
                                         ('b', stage('b', 2**31 - 1, 0, 2**31 - 1, 5), [('a', door('a', 1, 1))])]),
    # A stage and a door filed under keys that are not their names' hashes; a stage claiming more
    # doors than one may have; more stages than a map may have.
    'graph_misfiled_stage': b'\0' + g[:8] + u32(h('elsewhere')) + g[12:],
    'graph_misfiled_door': b'\0' + graph([('a', stage('a', 1, 2, 3, 4), [('b', door('b', 1, 1))])]).replace(
        u32(h('b')), u32(0x12345678), 1),
    'graph_too_many_doors': b'\0' + graph([('hub', stage('hub', 0, 0, 20, 12),
                                              [('d%d' % i, door('d%d' % i, i, 0)) for i in range(65)])]),
    'graph_too_many_stages': b'\0' + graph([('s%d' % i, stage('s%d' % i, 0, 0, 20, 12), []) for i in range(1025)]),
    'description': b'\2' + b'{"name": "map mine", "graph center": "op01", "levels": ["op01", "w1", 3, "w2"]}',
    'description_levels_not_array': b'\2' + b'{"name": "m", "levels": {"a": 1}}',
    'description_not_object': b'\2' + b'["op01"]',
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
PY
