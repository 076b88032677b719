#!/usr/bin/env bash
# Runs every benchmark that measures against a standard tool and prints a
# table of their ratios next to the targets; each benchmark's whole output
# goes to a log beside it. Every benchmark prints its ratio as its last line.
#   BUILD_DIR (default build/bench) holds the built benchmarks and apps
#   (cmake --preset bench, then build the bench_* targets, quarnel and
#   quarnel-tool); LOG_DIR (default a new temporary folder) keeps the logs.
set -uo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build/bench}
logs=${LOG_DIR:-$(mktemp -d)}
mkdir -p "$logs"

rows=()
# run NAME COMMAND...: runs one benchmark into $logs/NAME.log and keeps its
# table row: the ratio and the target from the last line.
run() {
  local name=$1 log="$logs/$1.log" last ratio target
  shift
  echo "running $name ..." >&2
  if "$@" >"$log" 2>&1; then
    last=$(tail -1 "$log")
    ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$last")
    target=$(sed -n 's/.*(target \([^)]*\)).*/\1/p' <<<"$last")
    peak=$(grep -h -o 'peak resident memory[^:]*: [0-9.]* MiB\|peak [0-9.]* MiB' "$log" | tail -1 | grep -o '[0-9.]* MiB')
  else
    ratio="failed" target="" peak=""
  fi
  rows+=("$(printf '| %-40s | %8s | %-8s | %10s |' "$name" "${ratio:-?}" "$target" "${peak:-}")")
}

run "lz4: Decompress vs block decoder" bash bench/lz4.sh
run "script update, current vs md5sum" bash bench/boot.sh
run "CallFunction vs raw lua_pcall" "$BUILD_DIR/bench/bench_script"
run "scheduler frame vs bare resume" "$BUILD_DIR/bench/bench_scheduler"
run "global reads with first-use hook vs bare" "$BUILD_DIR/bench/bench_binding_globals"
run "OnReceive vs copying each frame" "$BUILD_DIR/bench/bench_net" --benchmark_filter='OnReceive|CopyEachFrame'
run "LoadAllAssets vs curl" bash bench/store.sh

printf '| %-40s | %8s | %-8s | %10s |\n' "work" "ratio" "target" "peak RSS"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..42})" "----------" "----------" "------------"
printf '%s\n' "${rows[@]}"
echo "logs: $logs"
