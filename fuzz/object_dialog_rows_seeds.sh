#!/bin/sh
# Writes the seeds of the object_dialog_rows fuzz target into fuzz/corpus/object_dialog_rows/: for
# every kind of the 116-name table, its number (two bytes) and then the values its rows are given,
# once small and in range and once at the ends of 32 bits with texts longer than any row takes.
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/object_dialog_rows
rm -rf "$out"
mkdir -p "$out"
python3 - "$out" <<'PY'
import os, struct, sys
out = sys.argv[1]
for kind in range(116):
    small = b''.join(struct.pack('<i', 1) + bytes([3]) + b'abc' + bytes([3]) for _ in range(24))
    large = b''.join(struct.pack('<i', -2**31 if i % 2 else 2**31 - 1) + bytes([255]) + b'x' * 255 + bytes([200])
                     for i in range(8))
    for name, values in (('small', small), ('ends', large)):
        with open(os.path.join(out, '%03d_%s' % (kind, name)), 'wb') as f:
            f.write(struct.pack('<H', kind) + values)
PY
