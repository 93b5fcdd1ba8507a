#!/usr/bin/env bash
# A replayed run that saves draws and writes the same whenever and wherever it is played: a
# new game, a walk, a save into slot 1 from the main menu's system page, a walk, then the load
# list (which shows the slot's date), replayed on two fresh copies of the sample data set in
# two time zones; the saved frames and the "Save" folders are byte-identical.
# Usage: wq7_replay_save_test.sh <WQ7Zv> <sampledata>
. "$(dirname "$0")/wq7_sample_game.sh"

# 600 frames. Keys: Shift skips the video, Up and Enter start a new game, Left and Enter pick
# the story; the walk holds an arrow. Clicks (client point, the window's frame added): the
# "System" tab, its "Save" and "Load" buttons, the first slot row.
python3 - "$dir/save.replay" <<'PY' || fail "python3"
import struct, sys
frames = [[] for _ in range(600)]
keys = {'shift': (0x10, 0xA0, 42), 'up': (0x26, 0, 200), 'left': (0x25, 0, 203), 'right': (0x27, 0, 205),
        'enter': (0x0D, 0, 28), 'esc': (0x1B, 0, 1)}
def key(f, name, hold=1):
    frames[f].append(struct.pack('<BBBBB', 1, *keys[name], 1))
    frames[f + hold].append(struct.pack('<BBBBB', 1, *keys[name], 0))
cursor = [500, 400]
def click(f, x, y):
    x, y = x + 3, y + 22  # the windowed frame: 3 pixels of border, a 19-pixel caption
    frames[f].append(struct.pack('<Biiii', 3, x, y, x - cursor[0], y - cursor[1]))
    cursor[:] = [x, y]
    frames[f + 1].append(struct.pack('<BBB', 4, 0, 1))
    frames[f + 2].append(struct.pack('<BBB', 4, 0, 0))
frames[0] += [struct.pack('<BBB', 6, 0, 1), struct.pack('<Biiii', 3, 500, 400, 0, 0)]
key(5, 'shift'); key(12, 'up'); key(20, 'enter'); key(40, 'left'); key(80, 'enter')
key(220, 'right', 30)
key(320, 'esc'); click(340, 495, 40); click(360, 84, 82); click(380, 500, 235)
key(420, 'left', 40)
key(520, 'esc'); click(540, 495, 40); click(560, 195, 82)
out = b'WQ7R' + struct.pack('<HI', 1, 4242) + struct.pack('<8H', 2026, 3, 0, 1, 9, 30, 0, 0)
out += struct.pack('<I', len(frames))
for events in frames:
    out += struct.pack('<I', len(events)) + b''.join(events)
open(sys.argv[1], 'wb').write(out)
PY

cp -r . "$dir/second" || fail "copy of the sample set"
mkdir "$dir/a" "$dir/b"
at=200,300,400,600
TZ=UTC WQ7_HEADLESS=1 WQ7_REPLAY="$dir/save.replay" WQ7_SAVE_FRAMES_DIR="$dir/a" WQ7_SAVE_FRAMES_AT=$at \
  ./WQ7Zv MAP=0 /w >out.txt 2>&1 || { cat out.txt; fail "status $? on the first replay"; }
(cd "$dir/second" && TZ=Asia/Taipei WQ7_HEADLESS=1 WQ7_REPLAY="$dir/save.replay" WQ7_SAVE_FRAMES_DIR="$dir/b" \
  WQ7_SAVE_FRAMES_AT=$at ./WQ7Zv MAP=0 /w >out.txt 2>&1) || { cat "$dir/second/out.txt"; fail "second replay"; }

[ -s Save/ZV/Qk_ZVWQ01.sav ] || fail "the replay saved nothing into slot 1: $(ls -R Save)"
[ "$(ls "$dir/a" | wc -l)" -eq 4 ] || fail "saved frames: $(ls "$dir/a")"
cmp -s "$dir/a/frame_000400.png" "$dir/a/frame_000600.png" && fail "the load list was not opened"
for f in "$dir"/a/*.png; do cmp "$f" "$dir/b/${f##*/}" || fail "the second replay drew ${f##*/} differently"; done
diff -r Save "$dir/second/Save" || fail "the two replays wrote different Save folders"
echo PASS
