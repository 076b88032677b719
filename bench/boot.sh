#!/usr/bin/env bash
# The script update against standard tools on the same data, in one run:
#   1. 2,000 changed 4 KiB scripts downloaded by the client from the local
#      HTTPS server, against curl fetching the same 2,000 addresses in one
#      process over one connection;
#   2. the same update with every script current, against md5sum over the
#      same files.
# Prints both times and their ratios (targets: at most 1.5x each).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/published-server.sh
bin=${BUILD_DIR:-build/default}/apps
work=$(mktemp -d)
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
count=2000

mkdir -p "$work/source/lua/Logic" "$work/readonly"
cp demo/source/lua/Logic/*.lua "$work/source/lua/Logic/"
for i in $(seq -w 1 $count); do
  head -c 3072 /dev/urandom | base64 -w 0 | head -c 4096 | sed 's/^/-- /' >"$work/source/lua/Logic/s$i.lua"
done
publish_and_serve "$work/source" "$work/tree" "$work/certs" "$work/serve.log" "$work/readonly" bench

update_seconds() {
  # The console log (stderr) is written at once; the log file is buffered.
  "$bin/quarnel" --readonly "$work/readonly" --data "$work/data" --frames 10000000 --fast \
    --log-file "$work/client-file.log" >/dev/null 2>"$work/client.log" &
  local client=$!
  for _ in $(seq 6000); do grep -q 'Update All Lua Done' "$work/client.log" 2>/dev/null && break; sleep 0.1; done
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

rm -rf "$work/data"
changed=$(update_seconds)
: >"$work/curl.cfg"
for path in $(cut -d'|' -f1 "$work/tree/bench/LuaScripts/LuaScripts.dat"); do
  printf 'url = "%sbench/LuaScripts/%s"\noutput = "/dev/null"\n' "$address" "$path" >>"$work/curl.cfg"
done
start=$(date +%s.%N)
curl -s --cacert "$ca" --config "$work/curl.cfg"
curl_seconds=$(echo "$(date +%s.%N) - $start" | bc)

current=$(update_seconds)
start=$(date +%s.%N)
find "$work/data/Lua" -name '*.lua' -print0 | xargs -0 md5sum >/dev/null
md5_seconds=$(echo "$(date +%s.%N) - $start" | bc)

printf 'changed scripts: client %.3f s, curl %.3f s, ratio %.2f\n' "$changed" "$curl_seconds" "$(echo "$changed / $curl_seconds" | bc -l)"
printf 'current scripts: client %.3f s, md5sum %.3f s, ratio %.2f\n' "$current" "$md5_seconds" "$(echo "$current / $md5_seconds" | bc -l)"
