#!/bin/sh
# Writes the seeds of the editor_layout_file fuzz target into fuzz/corpus/editor_layout_file/: a
# layout file as the editor writes it, and the damaged files it must shrug off (lines without "=",
# groups and comments, places past 2^31, a setting twice, bytes that are no text, another file's
# lines as a link would bring them).
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/editor_layout_file
rm -rf "$out"
mkdir -p "$out"
python3 - "$out" <<'PY'
import os, sys
out = sys.argv[1]
good = ('GameWinX=10\nGameWinY=20\nToolWinX=700\nToolWinY=20\nGameWinW=1280\nGameWinH=720\n'
        'ToolWinW=503\nToolWinH=644\nLastEditMap=./levels/op01.dat\n')
seeds = {
    'as_written': good.encode(),
    'no_equals_flood': b'no setting here\n' * 2000 + b'LastEditMap=./levels/op01.dat\n',
    'groups_and_comments': b'[KestruneLevelEditor]\n# a comment\n; another\nToolWinX=5\n[/]\n',
    'past_two_to_the_31': b'GameWinX=-4294967296\nGameWinY=9999999999\nToolWinX=2147483648\n'
                          b'ToolWinY=-2147483649\nToolWinW=99999999999\nToolWinH=5\n',
    'setting_twice': b'ToolWinX=1\nToolWinX=2\nLastEditMap=a\nLastEditMap=b\n',
    'not_text': b'LastEditMap=\xff\xfe\x00x\nToolWinX=\x01\nToolWinY=1\r\n',
    'quoted_and_escaped': b'LastEditMap="./levels/a b.dat"\nLastEditMap= \\t\\\\x\\\n',
    'another_files_lines': b'root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n',
    'empty': b'',
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
PY
