#!/usr/bin/env bash
# Starts the launcher Prelude in the sample data set (build/sample) against a local patch
# server: the test servers (HTTP and FTP on 127.0.0.1) serve the sample's "PatchServer" folder,
# which offers nothing newer, and the launcher's settings file "Prelude.cfg" points at them.
# "StartGame" then starts the game program WQ7Zv where it is built. Called by scripts/run --launcher.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

sample=build/sample
build/release/apps/sampledata/sampledata "$sample"
cp build/release/apps/prelude/Prelude "$sample/Prelude"
if [ -x build/release/apps/wq7/WQ7Zv ]; then
  cp build/release/apps/wq7/WQ7Zv "$sample/WQ7Zv"
else
  echo "run: the game program is not built so far; \"StartGame\" will report that it cannot start it."
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Ctrl+C and SIGTERM end the servers and the launcher too.
trap 'exit 130' INT TERM

# Starts a test server and sets `port` to the port it announces (its first output line). Not
# in a subshell, so that `pids` keeps the server for the clean-up.
start_server() {
  local name=$1
  shift
  /usr/bin/python3 tests/launcher/net/net_servers.py "$@" >"$work/$name.out" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do
    if [ -s "$work/$name.out" ]; then
      port=$(head -n 1 "$work/$name.out")
      return 0
    fi
    sleep 0.1
  done
  echo "run: the $name server did not start" >&2
  exit 1
}
start_server http http "$sample/PatchServer"
http_port=$port
start_server ftp ftp "$sample/PatchServer"
ftp_port=$port

cat >"$sample/Prelude.cfg" <<CFG
# Written by scripts/run --launcher: the local patch server of the sample data set.
PatchHost=127.0.0.1:$ftp_port
HttpPort=$http_port
HomePage=http://127.0.0.1:$http_port/
JobPage=http://127.0.0.1:$http_port/
CFG
# The connection check tries the skin's home page: the local server.
sed -i "s|<Home URL=\"[^\"]*\"/>|<Home URL=\"http://127.0.0.1:$http_port/\"/>|" "$sample/zvloader.xml"

echo "run: Prelude in $sample (patch server on ports $ftp_port and $http_port)"
cd "$sample"
./Prelude &
pids+=($!)
wait $!
