#!/usr/bin/env bash
# run.sh CLANGXX SOURCE_ROOT WORK_DIR SEED_DIR SECONDS
# Builds the image fuzz targets with libFuzzer, ASan and UBSan, then runs each one for
# SECONDS from a corpus seeded with the image fixtures. Fails on the first finding.
set -euo pipefail
cxx=$1 root=$2 work=$3 seeds=$4 seconds=$5
mkdir -p "$work"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/client" -I"$root/tests/fuzz")
launcher=()
command -v ccache >/dev/null && launcher=(ccache)
objs=()
for src in client/engine/wobject.cpp client/engine/wcanvas.cpp client/engine/wsprite.cpp \
           client/core/tcimage.cpp tests/fuzz/wfile_stub.cpp; do
  obj="$work/$(basename "$src" .cpp).o"
  "${launcher[@]}" "$cxx" "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -c "$root/$src" -o "$obj"
  objs+=("$obj")
done
status=0
for target in tcb tca tcp sprite; do
  exe="$work/fuzz_$target"
  "${launcher[@]}" "$cxx" "${flags[@]}" "$root/tests/fuzz/fuzz_$target.cpp" "${objs[@]}" -o "$exe"
  corpus="$work/corpus_$target"
  mkdir -p "$corpus"
  cp -f "$seeds"/*.tc? "$corpus"/ 2>/dev/null || true
  echo "fuzz_$target: ${seconds}s"
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$seconds" -max_len=16384 \
          -artifact_prefix="$work/crash_${target}_" \
          -print_final_stats=0 "$corpus" >"$work/fuzz_$target.log" 2>&1); then
    tail -50 "$work/fuzz_$target.log"
    status=1
  fi
done
exit $status
