#!/usr/bin/env bash
# The full asset download against standard tools on the same data, in one run:
# 200 asset archives of 256 KiB (served as LZ4 chunk streams) brought into an
# empty store by the client's LoadAllAssets from the local HTTPS server,
# against curl fetching the same 200 files in one process over one connection
# plus `quarnel-tool lz4 decompress` of each. Prints the times, the client's
# resident memory when idle and at its peak (the growth must stay below
# 64 MiB), and last the ratio of the client to curl alone (target: at most
# 1.15x, reached only when archives are decoded while their bytes arrive).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/published-server.sh
bin=${BUILD_DIR:-build/default}/apps
work=$(mktemp -d)
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
count=200

mkdir -p "$work/source/lua/Logic" "$work/source/packages/Base/base_0" "$work/readonly"
cp demo/source/lua/Logic/Network.lua "$work/source/lua/Logic/"
cat >"$work/source/lua/Logic/Game.lua" <<'LUA'
Game = {}
local reported = false
local started = nil
local loading = false
function Game.Start() started = os.clock() end
-- A second idle first, for the client's idle size.
function Game.Update()
  if not loading then
    if os.clock() - started < 1 then return end
    Quarnel.Util.Log("Bench: idle")
    loading = true
    NeritResourceManager.LoadAllAssets()
  end
  if NeritResourceManager.loaded and not reported then
    reported = true
    Quarnel.Util.Log("Bench: assets loaded")
  end
end
function Game.OnApplicationFocus(focus) end
function Game.OnApplicationPause(pause) end
function Game.OnApplicationQuit() end
LUA
echo start >"$work/source/packages/Base/base_0/start.txt"
# Text-like contents of 256 KiB that LZ4 codes to about half.
python3 - "$work/source/archives" "$count" <<'PY'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(20240601)
words = ("map tile npc quest item level guild party skill shop sword potion dragon castle forest river "
         "village merchant warrior mage archer healer gold exp hp mp").split()
for i in range(1, count + 1):
    name = "a%03d" % i
    os.makedirs(os.path.join(root, name))
    text = " ".join("%s%d" % (rng.choice(words), rng.randrange(1000)) for _ in range(60000)).encode()
    with open(os.path.join(root, name, name + ".txt"), "wb") as out:
        out.write(text[:262144])
PY
publish_and_serve "$work/source" "$work/tree" "$work/certs" "$work/serve.log" "$work/readonly" bench

# Seconds between two log lines "[HH:MM:SS.mmm] [info] TEXT" of the client.
seconds_between() {
  awk -v from="$2" -v to="$3" '
    function t(s) { split(substr(s, 2, 12), p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
    index($0, from) && !a { a = t($1) }
    index($0, to) && !b { b = t($1) }
    END { if (a && b) printf "%.3f", b - a }' "$1"
}

# The console log (stderr) is written at once; the log file is buffered.
"$bin/quarnel" --readonly "$work/readonly" --data "$work/data" --frames 10000000 --fast \
  --log-file "$work/client-file.log" >/dev/null 2>"$work/client.log" &
client=$!
idle_kib=""
for _ in $(seq 12000); do
  if [ -z "$idle_kib" ] && grep -q 'Bench: idle' "$work/client.log" 2>/dev/null; then
    idle_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$client/status")
  fi
  grep -q 'Bench: assets loaded\|Resource State : [LDS]' "$work/client.log" 2>/dev/null && break
  sleep 0.05
done
peak_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$client/status")
kill "$client" 2>/dev/null || true
wait "$client" 2>/dev/null || true
client_seconds=$(seconds_between "$work/client.log" "DoLoadAllAssets" "Bench: assets loaded")
if [ -z "$client_seconds" ]; then
  echo "bench: the client never finished the download; its log ends:" >&2
  tail -5 "$work/client.log" >&2
  exit 1
fi
archives=$(find "$work/data" -name '*.bndl' | wc -l)

mkdir -p "$work/curl"
: >"$work/curl.cfg"
for i in $(seq -f %03g 1 $count); do
  printf 'url = "%sbench/Android/Resources/a%s.bndl"\noutput = "%s/curl/a%s.lz4"\n' "$address" "$i" "$work" "$i" >>"$work/curl.cfg"
done
start=$(date +%s.%N)
curl -s --fail --cacert "$ca" --config "$work/curl.cfg"
curl_seconds=$(echo "$(date +%s.%N) - $start" | bc)
for i in $(seq -f %03g 1 $count); do
  "$bin/quarnel-tool" lz4 decompress "$work/curl/a$i.lz4" "$work/curl/a$i.bndl"
done
tools_seconds=$(echo "$(date +%s.%N) - $start" | bc)
cmp -s "$work/curl/a001.bndl" "$work/data/a001.bndl" || { echo "bench: the client's archive differs" >&2; exit 1; }

printf 'LoadAllAssets of %d archives (%d in the store): client %.3f s, curl + quarnel-tool lz4 %.3f s (client / both %.2f)\n' \
  "$count" "$archives" "$client_seconds" "$tools_seconds" "$(echo "$client_seconds / $tools_seconds" | bc -l)"
printf 'client resident memory: idle %.1f MiB, peak %.1f MiB, growth %.1f MiB (limit 64)\n' \
  "$(echo "${idle_kib:-0} / 1024" | bc -l)" "$(echo "$peak_kib / 1024" | bc -l)" \
  "$(echo "($peak_kib - ${idle_kib:-0}) / 1024" | bc -l)"
printf 'LoadAllAssets, client / curl alone (%.3f s): ratio %.2f (target <= 1.15)\n' "$curl_seconds" \
  "$(echo "$client_seconds / $curl_seconds" | bc -l)"
