#!/bin/sh
# Writes the added seed files of the png_image fuzz target into fuzz/corpus/png_image/: an Adam7
# 16-bit image, a file declaring linear gamma, and hostile headers and chunk lengths.
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/png_image
mkdir -p "$out"
python3 - "$out" <<'PY'
import struct, sys, zlib
out = sys.argv[1]

def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

def ihdr(w, h, depth=8, colour=6, interlace=0):
    return chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, colour, 0, 0, interlace))

signature = b'\x89PNG\r\n\x1a\n'
tiny_idat = chunk(b'IDAT', bytes.fromhex('789c636040050000100001'))
end = chunk(b'IEND', b'')

# 5x5 RGBA, 16 bits per sample, Adam7: each pass is its own run of filtered rows.
w = h = 5
pixel = lambda x, y: struct.pack('>HHHH', x * 0x3001, y * 0x2FFF, (x + y) * 0x12FF, 0xFFFF - x * 0x1111)
passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
raw = b''
for x0, y0, dx, dy in passes:
    for y in range(y0, h, dy):
        row = b''.join(pixel(x, y) for x in range(x0, w, dx))
        if row:
            raw += b'\0' + row
seeds = {
    'rgba16_adam7_5x5': signature + ihdr(w, h, 16, 6, 1) + chunk(b'IDAT', zlib.compress(raw)) + end,
    'gamma_linear_1x1': signature + ihdr(1, 1) + chunk(b'gAMA', struct.pack('>I', 100000))
        + chunk(b'IDAT', zlib.compress(b'\0\x80\x40\x20\xff')) + end,
    # A 1 GiB text chunk of which four bytes are present.
    'huge_text_chunk': signature + ihdr(1, 1) + struct.pack('>I', 1 << 30) + b'tEXtkey\0',
    # The largest accepted size claimed by a file that could not hold its pixels.
    'largest_header_tiny_file': signature + ihdr(4096, 4096) + tiny_idat + end,
}
for name, data in seeds.items():
    open(out + '/' + name, 'wb').write(data)
PY
