#!/usr/bin/env bash
# Decompresses the same 256 MiB mixed file with `quarnel-tool lz4 decompress`
# (LZ4 chunk stream) and with `lz4 -d` (LZ4 frame, same data, same level), and
# decodes the chunk stream in memory with CompressManager::Decompress against
# the bare block decoder (bench_pack_lz4_memory); prints each throughput, the
# peak memory, and the in-memory ratio last. The data is generated into a
# temporary folder at run time.
#   BUILD_DIR (default build/default) must hold quarnel-tool and
#   bench/bench_pack_lz4_memory; SIZE_MIB (default 256); RUNS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/default}
size_mib=${SIZE_MIB:-256}
runs=${RUNS:-5}
tool="$build/apps/quarnel-tool"
memory="$build/bench/bench_pack_lz4_memory"
for program in "$tool" "$memory"; do
  [ -x "$program" ] || { echo "lz4.sh: $program is missing (build it first)" >&2; exit 1; }
done
command -v lz4 >/dev/null || { echo "lz4.sh: the lz4 command is missing (apt-get install lz4)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Mixed data: text, random bytes, zero runs and tables of counters, in
# blocks of 4 to 260 KiB.
python3 - "$work/mixed.bin" "$size_mib" <<'PY'
import os, random, struct, sys
path, size = sys.argv[1], int(sys.argv[2]) << 20
rng = random.Random(20240601)
words = ("map tile npc quest item level guild party skill shop sword potion dragon castle "
         "forest river village merchant warrior mage archer healer gold exp hp mp").split()
pool = " ".join(rng.choice(words) for _ in range(800000)).encode()
with open(path, "wb") as out:
    written = 0
    while written < size:
        n = min(size - written, rng.randint(4, 260) << 10)
        kind = rng.randrange(4)
        if kind == 0:
            at = rng.randrange(len(pool) - n)
            block = pool[at:at + n]
        elif kind == 1:
            block = os.urandom(n)
        elif kind == 2:
            block = bytes(n)
        else:
            base = rng.randrange(1 << 20)
            block = b"".join(struct.pack("<IHH", base + i, i & 0xFFFF, rng.randrange(8)) for i in range(n // 8 + 1))[:n]
        out.write(block)
        written += n
PY
bytes=$(stat -c %s "$work/mixed.bin")

"$tool" lz4 compress "$work/mixed.bin" "$work/mixed.chunks"
lz4 -q -9 -f "$work/mixed.bin" "$work/mixed.lz4"

# Best wall time of $runs runs of a command, in seconds.
best_time() {
  local best="" start end t
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

tool_time=$(best_time "$tool" lz4 decompress "$work/mixed.chunks" "$work/out.tool")
lz4_time=$(best_time lz4 -q -d -f "$work/mixed.lz4" "$work/out.lz4")
cmp -s "$work/mixed.bin" "$work/out.tool" || { echo "lz4.sh: quarnel-tool output differs" >&2; exit 1; }
cmp -s "$work/mixed.bin" "$work/out.lz4" || { echo "lz4.sh: lz4 output differs" >&2; exit 1; }
awk -v bytes="$bytes" -v tt="$tool_time" -v lt="$lz4_time" \
    -v cs="$(stat -c %s "$work/mixed.chunks")" -v fs="$(stat -c %s "$work/mixed.lz4")" 'BEGIN {
  tool = bytes / 1e6 / tt; lz4 = bytes / 1e6 / lt
  printf "data: %d bytes mixed; chunk stream %d bytes, lz4 frame %d bytes\n", bytes, cs, fs
  printf "lz4 -d (frame, file to file):                 %8.1f MB/s\n", lz4
  printf "quarnel-tool lz4 decompress (file to file):   %8.1f MB/s  ratio %.2f\n", tool, tool / lz4
}'
"$memory" "$work/mixed.chunks" "$runs"
