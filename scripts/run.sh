#!/usr/bin/env bash
# Sets up, builds, and runs the client on the sample game directory against the
# scripted test server. Extra arguments go to the client.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
prog=${ZV_PROGRAM:-zvmain}
server_pid=""
stop_server() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; }
trap stop_server EXIT
/usr/bin/python3 "$root/tools/server/zvserver.py" --port 8888 --script "$root/tools/server/login.script" &
server_pid=$!
cd "$root/build/game"
"$root/build/$prog" "$@"
