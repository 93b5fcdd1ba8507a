# Sourced by the game program's script tests (arguments <WQ7Zv> <sampledata>): a temporary
# folder removed on exit, holding a copy of the sample data set (WQ7_SAMPLE_DATA_DIR) or a fresh
# one, with the game program beside it; the caller's working folder becomes that set.
set -u
game=$1
sampledata=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if [ -n "${WQ7_SAMPLE_DATA_DIR:-}" ]; then
  cp -r "$WQ7_SAMPLE_DATA_DIR" "$dir/sample" || fail "no sample data set"
else
  "$sampledata" "$dir/sample" >/dev/null || fail "sampledata"
fi
cp "$game" "$dir/sample/WQ7Zv"
cd "$dir/sample" || fail "no sample folder"
