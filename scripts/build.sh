#!/usr/bin/env bash
# Configures and builds one tree:
#   scripts/build.sh [build-dir] [extra cmake options...] [-- target...]
# Without targets it builds everything the tree holds (every test and benchmark too).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  options+=("$1")
  shift
done
[ $# -gt 0 ] && shift
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/zvclient-ccache}
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$dir" -j"$(nproc)" --target "$@"
else
  cmake --build "$dir" -j"$(nproc)"
fi
