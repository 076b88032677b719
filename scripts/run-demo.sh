#!/usr/bin/env bash
# The main job: stages the demo game (demo/source plus the art its generator
# draws) into build/demo-source, publishes it into a file-server tree, serves
# it over HTTPS on a free loopback port, and runs the client against it three
# times with a fresh local store, headless and playing its own input: the
# first run downloads the scripts, brings archives, data packs and image packs
# up to date and stops on the login screen; the second finds everything
# current, logs in and stops in the character creator with a look chosen and
# tinted; the third goes on into the town with that look. Each run's last frame is its screen's
# picture, build/demo/<screen>.png. Logs: build/demo-data/quarnel.log and
# build/demo-serve.log (one line per request). With DEMO_WINDOW=1 the client
# then opens in a window over the same store, for the player to walk the town.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default/apps
source_dir=build/demo-source
tree=build/demo-tree
data="$PWD/build/demo-data"
readonly_dir=build/demo-readonly
certs=build/demo-certs
serve_log=build/demo-serve.log
shots=build/demo

source scripts/published-server.sh

rm -rf "$tree" "$data" "$shots"
mkdir -p "$shots"
scripts/stage-demo.sh "$bin/quarnel-tool" "$source_dir"
trap 'kill "${server:-}" 2>/dev/null || true; wait "${server:-}" 2>/dev/null || true' EXIT
publish_and_serve "$source_dir" "$tree" "$certs" "$serve_log" "$readonly_dir" demo1
echo "demo: published $source_dir into $tree, serving it at $address"
mkdir -p "$readonly_dir/Resources"
cp -R "$source_dir/resources/." "$readonly_dir/Resources/"

# The client's settings for one run: the served tree's, with the defines that
# make the scripts play their own input and stop on the given screen; none
# for a player's run.
write_run_config() {
  local upper
  upper=$(echo "${1:-}" | tr '[:lower:]' '[:upper:]')
  python3 - "$readonly_dir/app.json" "$upper" <<'PY'
import json, os, sys
path, screen = sys.argv[1], sys.argv[2]
with open(path) as f:
    config = json.load(f)
if screen:
    config["defines"] = ["DEMO_AUTOPLAY", "DEMO_STOP_AT_" + screen]
else:
    config.pop("defines", None)
with open(path + ".part", "w") as f:
    json.dump(config, f, indent=2)
os.replace(path + ".part", path)
PY
}

screens=()
for screen in login creator town; do
  before=$(wc -l <"$serve_log")
  write_run_config "$screen"
  "$bin/quarnel" --readonly "$readonly_dir" --data "$data" --fast --frames 1500 \
    --screenshot "$shots/$screen.png" >"$shots/$screen.out" 2>&1 || { cat "$shots/$screen.out" >&2; exit 1; }
  requests=$(( $(wc -l <"$serve_log") - before ))
  if grep -q "Demo: stopping on screen $screen" "$data/quarnel.log"; then
    screens+=("$screen")
    echo "demo: reached the $screen screen ($shots/$screen.png); $requests requests to the file server"
  else
    echo "demo: the $screen screen was not reached; $requests requests to the file server" >&2
  fi
done
grep -E 'Initializing|Complete|Update Lua|Demo:' "$data/quarnel.log" | sed 's/^/demo log: /' | head -60
echo "demo: screens reached: ${screens[*]:-none}"
[ "${#screens[@]}" -eq 3 ] || exit 1
if [ "${DEMO_WINDOW:-}" = 1 ]; then
  write_run_config ""
  echo "demo: opening the client in a window (close it to end)"
  "$bin/quarnel" --readonly "$readonly_dir" --data "$data" --window
fi
