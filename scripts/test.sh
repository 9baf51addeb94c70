#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the world and game tests under
# ThreadSanitizer, and checks the client's sources for code that can never run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
step() { echo "test.sh: $1 ($((SECONDS - started)) s)"; }
bash "$root/scripts/setup.sh"
step "set up"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZV_HEADLESS=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside system libraries under a real display; our own are still reported.
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/zvclient-ccache}
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Line tables are debug information enough for the sanitizers' and a debugger's stack
# traces, and cost the compiler and the linker far less than full information.
# The unit tests are built and run once, in the sanitizer tree; the optimised tree runs the
# real programs (end to end, the soak, the load test) and the image fuzzers.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON -DZV_UNIT_TESTS=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_BUILD_BENCH=OFF \
    -DZV_WERROR=OFF -DZV_UNIT_TESTS=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
# The thread tests of the world, the game screen (the ground worker) and the network link
# under ThreadSanitizer; that tree builds only the test sources that can hold them.
thread_tests='*Ground*:*Worker*:*Thread*:*Navigat*:*WalkTo*:*StrictSearch*:WinGameScreen.Destruction*:NetLink.*'
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_TSAN=ON -DZV_BUILD_BENCH=OFF \
    "-DZV_THREAD_TEST_FILTER=$thread_tests" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" >/dev/null
step "configured"

# The three trees build side by side, each as wide as the machine: one tree's last long
# compiles and links leave the processors to the others. The check for code that never
# runs reads the optimised tree's compile commands and runs beside them. Ninja starts no
# further job while the load is above the machine's width, which bounds the memory.
status=0
python3 "$root/tools/unreachable.py" "$root" "$root/build" >"$logs/unreachable" 2>&1 &
unreachable=$!
declare -A builds=()
cmake --build "$root/build" -j"$jobs" -- -l"$jobs" >"$logs/build" 2>&1 & builds[build]=$!
cmake --build "$root/build-asan" -j"$jobs" -- -l"$jobs" >"$logs/build-asan" 2>&1 & builds[build-asan]=$!
cmake --build "$root/build-tsan" -j"$jobs" --target test_world test_game test_net -- -l"$jobs" >"$logs/build-tsan" 2>&1 & builds[build-tsan]=$!
built=1
for tree in build build-tsan build-asan; do
  if wait "${builds[$tree]}"; then
    step "built $tree: $(tail -n1 "$logs/$tree")"
  else
    cat "$logs/$tree"
    step "building $tree failed"
    built=0
  fi
done
# Code that can never run (clang's -Wunreachable-code over the client's sources).
wait $unreachable || status=1
cat "$logs/unreachable"
step "checked for code that never runs"
[ $built -eq 1 ] || exit 1

# Only the tests that run threads: the rest gains nothing from the slow instrumented run.
(cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    GTEST_FILTER="$thread_tests" \
    ctest --output-on-failure -j"$jobs" -R '^test_(world|game|net)$') || status=1
step "ran the ThreadSanitizer tests"
(cd "$root/build-asan" && ctest --output-on-failure -j"$jobs") || status=1
step "ran the sanitizer tree's tests"
(cd "$root/build" && ctest --output-on-failure -j"$jobs") || status=1
step "ran the optimised tree's tests"
exit $status
