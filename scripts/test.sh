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
# The setup installed a Chinese face: the tests that read its strokes fail without it.
export ZV_REQUIRE_CHINESE_FONT=1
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
# The sanitizer trees compile each library's and test program's sources in batches, one
# compiler run per batch: the headers every source includes are read once a batch, which
# takes most of their compile time. The optimised tree compiles every source alone: the
# include and unreachable-code checks read its compile commands.
batches=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_BUILD_BENCH=OFF \
    -DZV_WERROR=OFF -DZV_UNIT_TESTS=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${batches[@]}" >/dev/null
# The thread tests of the world, the game screen (the ground worker), the network link and
# the tutorial tips' writer under ThreadSanitizer; that tree builds only the test sources
# that can hold them.
thread_tests='*Ground*:*Worker*:*Thread*:*Navigat*:*WalkTo*:*StrictSearch*:WinGameScreen.Destruction*:NetLink.*'
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_TSAN=ON -DZV_BUILD_BENCH=OFF \
    "-DZV_THREAD_TEST_FILTER=$thread_tests" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "${batches[@]}" >/dev/null
step "configured"

# The three trees build side by side with the unreachable-code check (it reads the
# optimised tree's compile commands). The sanitizer tree and its tests are the longest
# chain: the others run at a lower priority and narrower, so that they fill the
# processors it leaves and no more; the job counts bound the memory (no load limit: the
# load average lags, and waiting on it left whole minutes to one job at a time).
# A tree's tests start as soon as it is built: the end-to-end runs wait on the programs'
# own walking clocks much of the time, which leaves processors to the trees still building.
status=0
declare -A running=()
side=$(( jobs * 3 / 4 > 1 ? jobs * 3 / 4 : 1 ))
few=$(( jobs / 2 > 1 ? jobs / 2 : 1 ))
nice -n 5 python3 "$root/tools/unreachable.py" "$root" "$root/build" "$few" >"$logs/unreachable" 2>&1 &
running[$!]=unreachable
nice -n 5 cmake --build "$root/build" -j"$side" >"$logs/build" 2>&1 &
running[$!]=build:build
cmake --build "$root/build-asan" -j"$jobs" >"$logs/build-asan" 2>&1 &
running[$!]=build:build-asan
nice -n 5 cmake --build "$root/build-tsan" -j"$few" --target test_world test_game test_net test_wnd_guide >"$logs/build-tsan" 2>&1 &
running[$!]=build:build-tsan

# The end-to-end runs click and measure the programs' pace against the wall clock: the
# optimised tree's run beside no build, and the sanitizer tree's (build-asan-e2e) after them and
# after that tree's own tests; the other tests start as soon as their tree is built.
run_tests() {
  local tree=$1
  case $tree in
    # Only the tests that run threads: the rest gains nothing from the slow instrumented run.
    build-tsan) cd "$root/$tree" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 GTEST_FILTER="$thread_tests" \
                  ctest --output-on-failure -j"$jobs" -R '^test_(world|game|net|wnd_guide)(_[0-9]+of[0-9]+)?$' ;;
    build-asan) cd "$root/$tree" && ctest --output-on-failure -j"$jobs" -E '^test_e2e_' ;;
    build-asan-e2e) cd "$root/build-asan" && ctest --output-on-failure -j"$jobs" -R '^test_e2e_' ;;
    *) cd "$root/$tree" && ctest --output-on-failure -j"$jobs" ;;
  esac
}
start_tests() {
  (run_tests "$1") >"$logs/test-$1" 2>&1 &
  running[$!]=test:$1
}

declare -A said=([build]="the optimised tree's tests" [build-asan]="the sanitizer tree's tests"
                 [build-tsan]="the ThreadSanitizer tests" [build-asan-e2e]="the sanitizer tree's end-to-end tests")
declare -A built=() tested=()
while [ ${#running[@]} -gt 0 ]; do
  if wait -n -p done "${!running[@]}"; then rc=0; else rc=$?; fi
  what=${running[$done]}
  unset "running[$done]"
  case $what in
    unreachable)
      # Code that can never run (clang's -Wunreachable-code over the client's sources).
      cat "$logs/unreachable"
      [ $rc -eq 0 ] || status=1
      step "checked for code that never runs" ;;
    build:*)
      tree=${what#build:}
      if [ $rc -eq 0 ]; then
        step "built $tree: $(tail -n1 "$logs/$tree")"
        built[$tree]=1
        start_tests "$tree"
      else
        cat "$logs/$tree"
        step "building $tree failed"
        status=1
      fi ;;
    test:*)
      tree=${what#test:}
      cat "$logs/test-$tree"
      [ $rc -eq 0 ] || status=1
      step "ran ${said[$tree]}"
      tested[$tree]=1
      # The sanitizer tree's end-to-end runs measure their pace: they start once both the
      # optimised tree's tests and the sanitizer tree's own have ended.
      if { [ "$tree" = build ] && [ -n "${tested[build-asan]:-}" ]; } ||
         { [ "$tree" = build-asan ] && [ -n "${tested[build]:-}" ]; }; then start_tests build-asan-e2e; fi ;;
  esac
done
exit $status
