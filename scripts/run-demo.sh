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

source scripts/published-server.sh

rm -rf "$tree" "$data"
trap 'kill "${server:-}" 2>/dev/null || true; wait "${server:-}" 2>/dev/null || true' EXIT
publish_and_serve demo/source "$tree" "$certs" "$serve_log" "$readonly_dir" demo1
echo "demo: published demo/source into $tree, serving it at $address"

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
