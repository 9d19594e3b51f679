#!/bin/sh
# Writes the seed inputs of the tile_activity fuzz target into fuzz/corpus/tile_activity/.
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/tile_activity
mkdir -p "$out"
python3 - "$out" <<'PY'
import os, sys
out = sys.argv[1]
SYMBOLS = '.#chTWs@SBKXPk'
def world(rows, ticks, stimuli):
    w, h = len(rows[0]), len(rows)
    data = bytes([w - 1, h - 1, ticks - 1]) + bytes(SYMBOLS.index(c) for row in rows for c in row)
    for tick, kind, col, row, arg in stimuli:
        data += bytes([tick, kind, row * w + col, arg])
    return data
STOMP, IMPACT, PUSH, DRILL, FLAG, OCCUPIED, ANY = range(7)
seeds = {
    # a stack of crates pushed right with a rider, strength 3 (arg = 5 * 3 + direction 1)
    'push_stack': world(['@...', 'c...', 'c...', '####'], 4, [(0, PUSH, 0, 2, 16), (1, PUSH, 1, 2, 16)]),
    # five blows of power 8 from the left break a rock (arg = 5 * 8 + 2)
    'dig_rock': world(['.#.', '###'], 6, [(t, IMPACT, 1, 0, 42) for t in range(5)]),
    # a miner shoved against the map's edge, trusses, the wall drilled
    'edge_and_truss': world(['c@', 'T.', 'TW'], 3, [(0, PUSH, 0, 0, 16), (1, IMPACT, 0, 1, 41), (2, DRILL, 1, 2, 41)]),
    # flags, stomps and occupancy questions everywhere
    'flags_and_stomps': world(['s#s', 'hch', '###'], 5,
        [(t % 5, kind, t % 3, t % 3, t * 37 % 256) for t, kind in enumerate([FLAG, STOMP, OCCUPIED, ANY] * 6)]),
    # sand over a bridge and a crumbling floor; the bridge's side is broken, the sand stomped
    'falls_and_bridges': world(['.S.S.', '#B#K.', '...K.', 'KKKKK', '#####'], 20,
        [(0, ANY, 2, 1, 1), (3, STOMP, 3, 0, 0), (5, FLAG, 3, 2, 1)]),
    # explodium set off beside crates, sand and phase blocks, which a blow then wears
    'explodium_chain': world(['..S...', '.XXXc.', 'PXk.P.', '######'], 16,
        [(0, FLAG, 1, 2, 1), (4, IMPACT, 0, 2, 42), (5, IMPACT, 4, 2, 42), (6, STOMP, 2, 2, 0)]),
    # explodium's impact reaction fires its own impact trigger: a loop the dispatch must cut off
    'behaviour_loop': world(['.X.', '###'], 2, [(0, IMPACT, 1, 0, 42)]),
    'tiny': bytes([0, 0, 0]),
    'header_only': bytes([5, 5]),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
PY
