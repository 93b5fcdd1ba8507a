#!/usr/bin/env bash
# Checks that whole_game_bench plays a replay as the game program does: the listed frames are
# saved both ways (the program headless on a fresh sample data set, the benchmark in its own)
# and compared byte for byte. Exits 1 when a frame is missing or differs; the frames stay in
# the folder it prints.
# Usage: compare_with_program.sh BUILD_DIR REPLAY FRAMES   (e.g. build/release x.replay 1,300,900)
set -u
build=$(realpath "$1") replay=$(realpath "$2") frames=$3
out=$(mktemp -d /tmp/whole_game_compare_XXXXXX)
mkdir -p "$out/program" "$out/bench"
"$build/apps/sampledata/sampledata" "$out/sample" >/dev/null || { echo "sampledata failed"; exit 1; }
cp "$build/apps/wq7/WQ7Zv" "$out/sample/WQ7Zv"
(cd "$out/sample" && WQ7_HEADLESS=1 WQ7_REPLAY="$replay" WQ7_SAVE_FRAMES_DIR="$out/program" WQ7_SAVE_FRAMES_AT="$frames" \
  ./WQ7Zv MAP=0 /w /sWidth=1024 /sHeight=768 >"$out/program.log" 2>&1) || { echo "the program failed"; exit 1; }
# The benchmark's own status tells of its limits, not of the frames.
WQ7_BENCH_REPLAY="$replay" WQ7_SAVE_FRAMES_DIR="$out/bench" WQ7_SAVE_FRAMES_AT="$frames" \
  "$build/bench/whole_game/whole_game_bench" >"$out/bench.log" 2>&1
rc=0
for n in ${frames//,/ }; do
  name=$(printf 'frame_%06d.png' "$n")
  if [ ! -e "$out/program/$name" ] || [ ! -e "$out/bench/$name" ]; then
    echo "$name: missing"; rc=1
  elif cmp -s "$out/program/$name" "$out/bench/$name"; then
    echo "$name: same"
  else
    echo "$name: differs"; rc=1
  fi
done
echo "frames in $out"
exit $rc
