#!/bin/sh
# Writes the seeds of the replay_tail fuzz target into fuzz/corpus/replay_tail/: sound appended
# parts with and without the story state, and the damaged forms the loader must refuse. The story
# state is the save_image corpus' fresh image.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/corpus/replay_tail"
python3 - "$here/corpus/save_image/fresh" "$here/corpus/replay_tail" <<'PY'
import struct, sys
save = open(sys.argv[1], 'rb').read()
out = sys.argv[2]

def chunk(tag, body, claimed=None):
    return tag + struct.pack('<I', len(body) if claimed is None else claimed) + body

def records(pairs):
    return b''.join(struct.pack('<II', t, m) for t, m in pairs)

header = (b'00C0FFEE\0\0' * 2 + b'20240229235959\0' + b'./levels/w1.dat\0' + b'a' * 40 + b'\0'
          + struct.pack('<i', 12345))
play = records([(1, 1), (2, 3), (0, 0x20000), (0, 0), (3, 8), (5, 0x400), (4, 2)])
seeds = {
    'full': chunk(b'gspr', save) + chunk(b'ylpr', header) + play,
    'no_story_state': chunk(b'ylpr', header) + play,
    'half_record': chunk(b'ylpr', header) + play + b'\1\2\3\4',
    'odd_records': chunk(b'ylpr', header) + play + b'\1\2',
    'save_length_lies': chunk(b'gspr', save, 0xFFFFFFF0) + chunk(b'ylpr', header),
    'header_length_lies': chunk(b'gspr', save) + chunk(b'ylpr', header, len(header) + 9),
    'no_header': chunk(b'gspr', save) + play,
    'short_header': chunk(b'ylpr', header[:25]) + play,
    'truncated_head': chunk(b'gspr', save)[:6],
    'ticks_count_down': chunk(b'ylpr', header) + records([(t, t) for t in range(9, 0, -1)]),
    'checkpoint_restart': chunk(b'ylpr', header) + records([(1, 1), (2, 2), (0, 0), (1, 4), (2, 8)]),
}
for name, data in seeds.items():
    open(f'{out}/{name}', 'wb').write(data)
PY
