#!/usr/bin/env bash
# Runs the game program headless on a copy of the sample data set (WQ7_SAMPLE_DATA_DIR),
# or on a fresh one when no set is given.
# Usage: wq7_headless_test.sh <WQ7Zv> <sampledata>
. "$(dirname "$0")/wq7_sample_game.sh"

# The static objects that exist before the game main are part of the program.
for object in g_CrashReporter g_CombatDebugTrace g_CombatDebugDialog g_CombatMenuTextStyle g_GuiWindowList; do
  nm -C "$game" | grep -q " $object\$" || fail "no static object $object"
done
# FFmpeg's libraries are opened when the game comes to its videos, not loaded with the program:
# with what they link they would cost every start some 50 ms.
readelf -d "$game" | grep -E "NEEDED.*lib(avcodec|avformat|avutil|swscale|swresample)" && fail "the program links FFmpeg"
# Memory tracking on, so that the exit report says whether every tracked block was freed.
sed -i 's/^MemoryCheck=.*//' Cfg_ZV/System.cfg
echo "MemoryCheck=ON" >>Cfg_ZV/System.cfg

WQ7_HEADLESS=1 WQ7_FRAME_LIMIT=300 ./WQ7Zv MAP=0 /w /sWidth=1024 /sHeight=768 >out.txt 2>&1
status=$?
cat out.txt
[ "$status" -eq 0 ] || fail "status $status after 300 frames"
[ -s info.log ] || fail "no info.log"
grep -q "Memory Not Free" out.txt && fail "memory not freed"
grep -q "USE MEM=" out.txt || fail "no exit report"
grep -q "FFmpeg libraries cannot be loaded" out.txt && fail "no video libraries"
# The battle's data managers are real: no stand-in made for them.
grep -qE "stand-in: (ProcessManData|FightAreaDataClass)" out.txt && fail "battle data stand-in"
# The map object, its tables and the route grid are the real ones.
grep -qE "stand-in: (MapClass|MapLinkTable|MapJump|route grid)" out.txt && fail "a map stand-in was made"
# The resource and people managers are the game's own.
grep -Eq "stand-in: CKs(Rc|People)Manager" out.txt && fail "a stand-in resource or people manager"

rm WQ7
WQ7_HEADLESS=1 ./WQ7Zv MAP=0 /w >out.txt 2>&1
status=$?
cat out.txt
[ "$status" -eq 1 ] || fail "status $status without WQ7"
# The Big5 box text, shown in UTF-8.
grep -q "請先安裝雲海英雄錄4後，再安裝本遊戲！" out.txt || fail "no box text without WQ7"
echo PASS
