#!/usr/bin/env bash
# The main job: publishes the demo game (demo/source) into a file-server tree,
# serves it over HTTPS on a free loopback port, and runs the client against
# it twice with a fresh local store: the first run downloads the scripts (and
# the demo's scripts then update archives, data packs and image packs), the
# second finds everything current. Logs: build/demo-data/quarnel.log and
# build/demo-serve.log (one line per request); the first run's last frame:
# build/demo-loading.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default/apps
tree=build/demo-tree
data=build/demo-data
readonly_dir=build/demo-readonly
certs=build/demo-certs
serve_log=build/demo-serve.log

mkdir -p "$readonly_dir"
rm -rf "$tree" "$data"
key=$(sed -n 's/.*"script_key": "\(.*\)".*/\1/p' demo/app.json.template)
iv=$(sed -n 's/.*"script_iv": "\(.*\)".*/\1/p' demo/app.json.template)
"$bin/quarnel-tool" publish --source demo/source --out "$tree" --app-version 2.4 --resource-version demo1 \
  --key "$key" --iv "$iv" >/dev/null
echo "demo: published demo/source into $tree"

"$bin/quarnel-tool" serve --root "$tree" --cert-dir "$certs" --port 0 >"$serve_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q '^ca file ' "$serve_log" && break
  sleep 0.1
done
address=$(sed -n 's/^serving \(https:[^ ]*\)$/\1/p' "$serve_log")
ca=$(sed -n 's/^ca file \(.*\)$/\1/p' "$serve_log")
[ -n "$address" ] || { echo "demo: the file server did not start:"; cat "$serve_log"; exit 1; }
echo "demo: serving $tree at $address"
sed -e "s|@HTTP_PATH@|$address|" -e "s|@CA_FILE@|$ca|" demo/app.json.template >"$readonly_dir/app.json"

for run in first second; do
  before=$(wc -l <"$serve_log")
  # The first run also draws its last frame: the loading screen with its
  # bar and progress text.
  shot=()
  [ "$run" = first ] && shot=(--screenshot build/demo-loading.png)
  "$bin/quarnel" --readonly "$readonly_dir" --data "$data" --frames 300 "${shot[@]}"
  requests=$(( $(wc -l <"$serve_log") - before ))
  echo "demo: $run run made $requests requests to the file server"
done
grep -E 'Initializing|Complete|Update Lua|Demo:' "$data/quarnel.log" | sed 's/^/demo log: /' | head -40
