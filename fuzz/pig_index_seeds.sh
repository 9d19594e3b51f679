#!/bin/sh
# Writes the seed archives of the pig_index fuzz target into fuzz/corpus/pig_index/ with GNU tar:
# small blocking factor and fixed metadata keep them tiny and reproducible.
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
tar $fixed --format=ustar -cf "$out/ustar" w1.dat sub/w2.dat
tar $fixed --format=gnu -cf "$out/gnu_long_name" "$long"
tar $fixed --format=pax --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
    -cf "$out/pax" sub/w2.dat "$long"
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
