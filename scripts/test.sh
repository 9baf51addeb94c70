#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the world and game tests under
# ThreadSanitizer, and checks the client's sources for code that can never run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZV_HEADLESS=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside system libraries under a real display; our own are still reported.
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
# Line tables are debug information enough for the sanitizers' and a debugger's stack
# traces, and cost the compiler and the linker far less than full information.
# The unit tests are built and run once, in the sanitizer tree; the optimised tree runs the
# real programs (end to end, the soak, the load test) and the image fuzzers.
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON -DZV_UNIT_TESTS=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_BUILD_BENCH=OFF \
    -DZV_WERROR=OFF -DZV_UNIT_TESTS=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1
# The thread tests of the world and the game screen (the ground worker) under ThreadSanitizer.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/zvclient-ccache}
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_TSAN=ON -DZV_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" >/dev/null
cmake --build "$root/build-tsan" -j"$(nproc)" --target test_world test_game
status=0
# Code that can never run (clang's -Wunreachable-code over the client's sources).
python3 "$root/tools/unreachable.py" "$root" "$root/build" || status=1
# Only the tests that run threads: the rest gains nothing from the slow instrumented run.
(cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    GTEST_FILTER='*Ground*:*Worker*:*Thread*:*Navigat*:*WalkTo*:*StrictSearch*:WinGameScreen.Destruction*' \
    ctest --output-on-failure -j"$(nproc)" -R '^test_(world|game)$') || status=1
(cd "$root/build-asan" && ctest --output-on-failure -j"$(nproc)") || status=1
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)") || status=1
exit $status
