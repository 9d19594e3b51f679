#!/bin/sh
# Writes the seed archives of the pig_index fuzz target into fuzz/corpus/pig_index/: ordinary
# archives from GNU tar (small blocking factor and fixed metadata keep them tiny and
# reproducible), and hostile ones built header by header.
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/pig_index
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/sub"
cd "$work"
printf 'one' > w1.dat
printf 'two' > sub/w2.dat
long=$(printf '%0110d' 0).dat
printf 'long' > "$long"
fixed="--blocking-factor=1 --mtime=2020-01-01 --owner=0 --group=0 --numeric-owner --sort=name"
pax_fixed="--pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime"
tar $fixed --format=ustar -cf "$out/ustar" w1.dat sub/w2.dat
tar $fixed --format=gnu -cf "$out/gnu_long_name" "$long"
tar $fixed --format=pax $pax_fixed -cf "$out/pax" sub/w2.dat "$long"
tar $fixed --format=ustar -cf dup w1.dat
printf 'uno' > w1.dat
tar $fixed --format=ustar -rf dup w1.dat
mv dup "$out/duplicate"
head -c 700 "$out/ustar" > "$out/truncated"
# An extended header whose size field claims 8 GiB, with a valid checksum.
python3 - "$out/pax" "$out/huge_extended_header" <<'PY'
import sys
tar = bytearray(open(sys.argv[1], 'rb').read())
tar[124:136] = b'77777777777\0'
tar[148:156] = b' ' * 8
tar[148:155] = b'%06o\0' % sum(tar[:512])
open(sys.argv[2], 'wb').write(tar)
PY

# Links: tar stores the second name of a file as a hard link; a symbolic link is skipped.
ln w1.dat hard.dat
ln -s w1.dat soft.dat
tar $fixed --format=gnu -cf "$out/links" w1.dat hard.dat soft.dat
# A sparse file with more data stretches than an old GNU header holds, in every sparse form.
python3 - <<'PY'
f = open('sparse.dat', 'wb')
f.truncate(6 * 16384 + 100)
for i in range(6):
    f.seek(i * 16384 + 12288)
    f.write(b'part %d' % i)
PY
tar $fixed --format=gnu --sparse -cf "$out/sparse_gnu" sparse.dat
for v in 0.0 0.1 1.0; do
    tar $fixed --format=pax $pax_fixed --sparse --sparse-version=$v -cf "$out/sparse_pax_$v" sparse.dat
done

python3 - "$out" <<'PY'
import sys
out = sys.argv[1]

def header(name, type, size_field, link=b''):
    h = bytearray(512)
    h[0:len(name)] = name
    h[100:108] = b'0000644\0'
    h[108:116] = b'0000000\0'
    h[116:124] = b'0000000\0'
    h[124:124 + len(size_field)] = size_field
    h[136:148] = b'00000000000\0'
    h[156:157] = type
    h[157:157 + len(link)] = link
    h[257:265] = b'ustar\x0000'
    h[148:156] = b' ' * 8
    h[148:155] = b'%06o\0' % sum(h)
    return bytes(h)

def pad(data):
    return data + b'\0' * (-len(data) % 512)

def entry(name, data, type=b'0'):
    return header(name, type, b'%011o\0' % len(data)) + pad(data)

def pax(records):
    text = b''
    for key, value in records:
        body = 1 + len(key) + 1 + len(value) + 1
        n = body + 1
        while len(str(n)) + body != n:
            n += 1
        text += b'%d %s=%s\n' % (n, key, value)
    return entry(b'PaxHeaders/entry', text, b'x')

w1 = entry(b'w1.dat', b'stage one')
end = b'\0' * 1024
seeds = {
    # An extended header gives the next entry 2^64 - 2048 bytes (a reader taking it as -2048 loops).
    'pax_size_wraps_negative': w1 + pax([(b'size', b'18446744073709549568')]) + entry(b'w2.dat', b'two')
        + b'\0' * 2048,
    # A folder claims data; behind it an extended header claims 64 GiB.
    'folder_hides_huge_extended_header': w1 + header(b'sub/', b'5', b'%011o\0' % 1024)
        + header(b'PaxHeaders/x', b'x', b'777777777777') + b'x' * 512 + entry(b'w2.dat', b'two') + end,
    'pax_size_letters': w1 + pax([(b'size', b'12abc')]) + entry(b'w2.dat', b'two') + end,
    'pax_size_past_64_bits': w1 + pax([(b'size', b'18446744073709551625')]) + entry(b'w2.dat', b'two') + end,
    'base256_size': w1 + header(b'w2.dat', b'0', b'\x80' + b'\0' * 10 + b'\x03') + pad(b'two') + end,
    'base256_negative_size': w1 + header(b'w2.dat', b'0', b'\xff' * 12) + pad(b'two') + end,
    'hard_link_forward': header(b'w2.dat', b'1', b'%011o\0' % 0, b'w1.dat') + w1 + end,
    'sparse_map_lies': w1 + pax([(b'GNU.sparse.major', b'1'), (b'GNU.sparse.minor', b'0'),
        (b'GNU.sparse.realsize', b'100'), (b'GNU.sparse.name', b'w2.dat')])
        + entry(b'GNUSparseFile.1/w2.dat', b'999999999999\n0\n5\n') + end,
    # A sparse file of 200 one-byte pieces and 20 hard links to it, which share its list of pieces.
    'links_to_sparse_extents': pax([(b'GNU.sparse.major', b'1'), (b'GNU.sparse.minor', b'0'),
        (b'GNU.sparse.realsize', b'400'), (b'GNU.sparse.name', b'sp.dat')])
        + entry(b'GNUSparseFile.1/sp.dat', pad(b'200\n' + b''.join(b'%d\n1\n' % (2 * i + 1) for i in range(200)))
                + b'x' * 200)
        + b''.join(header(b'link%d.dat' % i, b'1', b'%011o\0' % 0, b'sp.dat') for i in range(20)) + end,
}
for name, data in seeds.items():
    open(out + '/' + name, 'wb').write(data)
PY
