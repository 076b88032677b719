#!/usr/bin/env bash
# The script update against standard tools on the same data, in one run:
#   1. COUNT (default 20,000) changed 4 KiB scripts downloaded by the client
#      from the local HTTPS server, against curl fetching the same addresses
#      in one process over one connection (target: at most 1.5x);
#   2. the same update with every script current, against md5sum over the
#      same files, RUNS (default 5) times interleaved (target: at most 1.05x).
# Prints the times (medians and spreads for the second), the client's peak
# resident memory, and the ratio of the second last.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/published-server.sh
bin=${BUILD_DIR:-build/default}/apps
work=$(mktemp -d)
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
count=${COUNT:-20000}
runs=${RUNS:-5}

mkdir -p "$work/source/lua/Logic" "$work/readonly"
cp demo/source/lua/Logic/*.lua "$work/source/lua/Logic/"
python3 - "$work/source/lua/Logic" "$count" <<'PY'
import base64, os, sys
folder, count = sys.argv[1], int(sys.argv[2])
width = len(str(count))
for i in range(1, count + 1):
    text = base64.b64encode(os.urandom(3072)).decode()[:4096]
    with open(os.path.join(folder, "s%0*d.lua" % (width, i)), "w") as out:
        out.write("-- " + text)
PY
publish_and_serve "$work/source" "$work/tree" "$work/certs" "$work/serve.log" "$work/readonly" bench

update_seconds() {
  # The console log (stderr) is written at once; the log file is buffered.
  "$bin/quarnel" --readonly "$work/readonly" --data "$work/data" --frames 100000000 --fast \
    --log-file "$work/client-file.log" >/dev/null 2>"$work/client.log" &
  local client=$!
  for _ in $(seq 12000); do grep -q 'Update All Lua Done' "$work/client.log" 2>/dev/null && break; sleep 0.05; done
  awk '/^VmHWM:/ { print $2 }' "/proc/$client/status" >>"$work/peaks" 2>/dev/null || true
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  local seconds
  seconds=$(sed -n 's/.*Update All Lua Done !! Time = \([0-9.]*\).*/\1/p' "$work/client.log" | tail -1)
  if [ -z "$seconds" ]; then
    echo "bench: the client never finished the script update; its log ends:" >&2
    tail -5 "$work/client.log" >&2
    exit 1
  fi
  echo "$seconds"
  rm -f "$work/client.log"
}

# Median, lowest and highest of the numbers on standard input.
summary() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f %.3f %.3f\n", v[int((NR + 1) / 2)], v[1], v[NR] }'; }

rm -rf "$work/data"
changed=$(update_seconds)
: >"$work/curl.cfg"
for path in $(cut -d'|' -f1 "$work/tree/bench/LuaScripts/LuaScripts.dat"); do
  printf 'url = "%sbench/LuaScripts/%s"\noutput = "/dev/null"\n' "$address" "$path" >>"$work/curl.cfg"
done
start=$(date +%s.%N)
curl -s --cacert "$ca" --config "$work/curl.cfg"
curl_seconds=$(echo "$(date +%s.%N) - $start" | bc)

: >"$work/client.times"
: >"$work/md5.times"
for _ in $(seq "$runs"); do
  update_seconds >>"$work/client.times"
  start=$(date +%s.%N)
  find "$work/data/Lua" -name '*.lua' -print0 | xargs -0 md5sum >/dev/null
  echo "$(date +%s.%N) - $start" | bc >>"$work/md5.times"
done
read -r client_median client_low client_high < <(summary <"$work/client.times")
read -r md5_median md5_low md5_high < <(summary <"$work/md5.times")

printf 'changed scripts (%d): client %.3f s, curl %.3f s, ratio %.2f (target <= 1.5)\n' "$count" "$changed" \
  "$curl_seconds" "$(echo "$changed / $curl_seconds" | bc -l)"
printf 'current scripts (%d): client median %.3f s (%.3f to %.3f), md5sum median %.3f s (%.3f to %.3f)\n' \
  "$count" "$client_median" "$client_low" "$client_high" "$md5_median" "$md5_low" "$md5_high"
printf 'peak resident memory of the client: %.1f MiB\n' "$(sort -n "$work/peaks" | tail -1 | awk '{ print $1 / 1024 }')"
printf 'current scripts, client / md5sum: ratio %.2f (target <= 1.05)\n' "$(echo "$client_median / $md5_median" | bc -l)"
