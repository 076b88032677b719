#!/usr/bin/env bash
# Builds every libFuzzer target with clang (ASan + UBSan) and runs each for
# SECONDS_PER_TARGET seconds (default 60). Each run starts from the seeds in
# tests/fuzz/corpus/<target> (kept in git) and the corpus it grew before in
# build/fuzz/corpus/<target>, where new inputs go.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SECONDS_PER_TARGET:-60}
# A fixed FUZZ_SEED makes a run repeat the same inputs (CI sets it).
seed_option=""
if [ -n "${FUZZ_SEED:-}" ]; then seed_option="-seed=$FUZZ_SEED"; fi
# clang 14 cannot emit coroutine frames when UBSan's function check meets
# fuzzing coverage ("Cannot represent a difference across sections").
flags="-O1 -g -fsanitize=address,undefined -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARNEL_FUZZ=ON -DQUARNEL_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=$(cmake --build build/fuzz --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p')
[ -n "$targets" ] || { echo "fuzz: no fuzz targets"; exit 0; }
cmake --build build/fuzz --target $targets
mkdir -p build/fuzz/logs
for t in $targets; do
  mkdir -p "build/fuzz/corpus/$t"
  log="build/fuzz/logs/$t.log"
  echo "fuzz: $t for ${seconds}s (log: $log)"
  if ! "build/fuzz/$(find build/fuzz -name "$t" -type f -perm -u+x -printf '%P\n' | head -1)" \
    -max_total_time="$seconds" $seed_option -print_final_stats=1 -artifact_prefix=build/fuzz/logs/ "build/fuzz/corpus/$t" \
    $( [ -d "tests/fuzz/corpus/$t" ] && echo "tests/fuzz/corpus/$t" ) >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $t found a fault; the input that shows it is in build/fuzz/logs/ (see $log)"
    exit 1
  fi
  sed -n 's/^Done \(.*\)/fuzz: \1/p' "$log"
done
