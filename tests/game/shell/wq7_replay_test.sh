#!/usr/bin/env bash
# Records and replays a short headless run of the game program on a fresh sample data set:
# a replay of the title with a few key presses, played with WQ7_RECORD set, writes the file
# back byte for byte; a second replay saves the same frames, and so do two at 8 ms a frame; a
# bad replay file, frame list or frame time is refused with status 1 before the game starts.
# Usage: wq7_replay_test.sh <WQ7Zv> <sampledata>
. "$(dirname "$0")/wq7_sample_game.sh"

# 48 frames: Down pressed at frames 30 and 36, Enter held at 42 (the title's menu moves), a
# mouse move and Caps Lock as the desktop reports them at frame 1.
python3 - "$dir/script.replay" <<'PY' || fail "python3"
import struct, sys
frames = [[] for _ in range(48)]
key = lambda vk, dik, down: struct.pack('<BBBBB', 1, vk, 0, dik, 1 if down else 0)
frames[0] += [struct.pack('<BBB', 6, 1, 1), struct.pack('<Biiii', 3, 500, 400, 500, 400)]
for f in (30, 36):
    frames[f].append(key(0x28, 0xD0, True))
    frames[f + 1].append(key(0x28, 0xD0, False))
frames[42].append(key(0x0D, 28, True))
out = b'WQ7R' + struct.pack('<HI', 1, 12345) + struct.pack('<8H', 2026, 3, 0, 1, 9, 30, 0, 0)
out += struct.pack('<I', len(frames))
for events in frames:
    out += struct.pack('<I', len(events)) + b''.join(events)
open(sys.argv[1], 'wb').write(out)
PY

mkdir a b
WQ7_HEADLESS=1 WQ7_REPLAY="$dir/script.replay" WQ7_RECORD="$dir/back.replay" WQ7_SAVE_FRAMES_DIR=a \
  WQ7_SAVE_FRAMES_AT=29,40,48 ./WQ7Zv MAP=0 /w >out.txt 2>&1
status=$?
cat out.txt
[ "$status" -eq 0 ] || fail "status $status replaying"
cmp "$dir/script.replay" "$dir/back.replay" || fail "the replay recorded back differs from the one played"
[ "$(ls a)" = "$(printf 'frame_000029.png\nframe_000040.png\nframe_000048.png')" ] || fail "saved frames: $(ls a)"
cmp -s a/frame_000029.png a/frame_000040.png && fail "the key presses changed nothing"

WQ7_HEADLESS=1 WQ7_REPLAY="$dir/back.replay" WQ7_SAVE_FRAMES_DIR=b WQ7_SAVE_FRAMES_AT=48,40,29 \
  ./WQ7Zv MAP=0 /w >out.txt 2>&1
status=$?
[ "$status" -eq 0 ] || { cat out.txt; fail "status $status on the second replay"; }
for f in a/*.png; do cmp "$f" "b/${f#a/}" || fail "the second replay drew ${f#a/} differently"; done

# At a player's pace (8 ms a frame) a replay plays the same way twice.
mkdir c d
for out in c d; do
  WQ7_HEADLESS=1 WQ7_FRAME_MS=8 WQ7_REPLAY="$dir/script.replay" WQ7_SAVE_FRAMES_DIR=$out WQ7_SAVE_FRAMES_AT=29,40,48 \
    ./WQ7Zv MAP=0 /w >out.txt 2>&1
  status=$?
  [ "$status" -eq 0 ] || { cat out.txt; fail "status $status replaying at 8 ms a frame"; }
done
for f in c/*.png; do cmp "$f" "d/${f#c/}" || fail "the second replay at 8 ms drew ${f#c/} differently"; done
[ "$(ls c | wc -l)" -eq 3 ] || fail "saved frames at 8 ms: $(ls c)"

# Refusals: before the game starts (no info.log written), status 1 and a message naming why.
refuse() {  # name, expected message part, then environment assignments
  local name=$1 expect=$2
  shift 2
  rm -f info.log
  env WQ7_HEADLESS=1 "$@" ./WQ7Zv MAP=0 /w >out.txt 2>&1
  local got=$?
  [ "$got" -eq 1 ] || { cat out.txt; fail "$name: status $got"; }
  grep -q "$expect" out.txt || { cat out.txt; fail "$name: no \"$expect\""; }
  [ -e info.log ] && fail "$name: the game started"
  return 0
}
head -c -3 "$dir/script.replay" >"$dir/short.replay"
python3 -c "
import sys; b = bytearray(open(sys.argv[1], 'rb').read()); b[34] = 9; open(sys.argv[2], 'wb').write(b)
" "$dir/script.replay" "$dir/kind.replay"
refuse "cut short" "cut short" WQ7_REPLAY="$dir/short.replay"
refuse "unknown event kind" "unknown event kind" WQ7_REPLAY="$dir/kind.replay"
refuse "missing file" "cannot be read" WQ7_REPLAY="$dir/none.replay"
refuse "bad frame list" "WQ7_SAVE_FRAMES_AT" WQ7_SAVE_FRAMES_DIR=a WQ7_SAVE_FRAMES_AT=3,x
for ms in 0 1001 8x -8 99999999999; do
  refuse "frame time $ms" "WQ7_FRAME_MS" WQ7_FRAME_MS=$ms WQ7_REPLAY="$dir/script.replay"
done
echo PASS
