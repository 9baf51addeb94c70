#!/usr/bin/env bash
# Sets up, builds, and runs the client on the sample game directory against the
# scripted test server. Extra arguments go to the client.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# Only the two programs and the sample game: the test server is a Python script. The tree
# is configured as scripts/test.sh configures build/, so that neither run rebuilds what the
# other compiled.
started=$SECONDS
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON -DZV_UNIT_TESTS=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -- zvmain vorlek game
echo "run.sh: built in $((SECONDS - started)) s"
prog=${ZV_PROGRAM:-zvmain}
# The server's log (every line the client sends, every event of its script) stays out of
# the terminal, which keeps the client's own lines.
log=$root/build/zvserver.log
: >"$log"
echo "run.sh: the test server's log is $log"
server_pid=""
stop_server() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; }
trap stop_server EXIT
/usr/bin/python3 "$root/tools/server/zvserver.py" --port 8888 --script "$root/tools/server/login.script" \
  --log "$log" >>"$log" 2>&1 &
server_pid=$!
cd "$root/build/game"
"$root/build/$prog" "$@"
