#!/usr/bin/env bash
# The main job: stages the demo game (demo/source plus the art its generator
# draws) into build/demo-source, publishes it into a file-server tree, serves
# it over HTTPS on a free loopback port, and runs the client against it
# several times with a fresh local store, headless and playing its own input:
# the first run downloads the scripts, brings archives, data packs and image
# packs up to date and stops on the login screen; the second finds everything
# current, logs in and stops in the character creator with a look chosen and
# tinted; the third goes on into the town with that look; the next ones go on
# from the town's bar to the menu and stop on each of its pages. Each run's last frame is its screen's
# picture, build/demo/<screen>.png. Logs: build/demo-data/quarnel.log and
# build/demo-serve.log (one line per request). The game server runs the
# handlers of demo/server on another free loopback port (its log:
# build/demo-gameserver.log); the client finds it in the read-only folder's
# gameserver.json and logs in through it, a wrong password first. With
# PLAYERS=2 or 3, that many more clients then play at once, each with its own
# store and account, and each must hear every other's chat line. With
# DEMO_WINDOW=1 the client then opens in a window over the same store, for
# the player to walk the town.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default/apps
source_dir=build/demo-source
tree=build/demo-tree
data="$PWD/build/demo-data"
readonly_dir=build/demo-readonly
certs=build/demo-certs
serve_log=build/demo-serve.log
game_log=build/demo-gameserver.log
players=${PLAYERS:-1}
# The demo accounts of demo/server/accounts.txt.
passwords=(quarnel_demo second_player third_player)
shots=build/demo

source scripts/published-server.sh

case "$players" in 1|2|3) ;; *) echo "demo: PLAYERS takes 1 to ${#passwords[@]}" >&2; exit 2 ;; esac
rm -rf "$tree" "$data" "$shots" build/demo-players
mkdir -p "$shots"
scripts/stage-demo.sh "$bin/quarnel-tool" "$source_dir"
stop_servers() {
  kill "${server:-}" "${game_server:-}" 2>/dev/null || true
  wait "${server:-}" "${game_server:-}" 2>/dev/null || true
}
trap stop_servers EXIT
publish_and_serve "$source_dir" "$tree" "$certs" "$serve_log" "$readonly_dir" demo1
echo "demo: published $source_dir into $tree, serving it at $address"
mkdir -p "$readonly_dir/Resources"
cp -R "$source_dir/resources/." "$readonly_dir/Resources/"
start_game_server demo/server "$readonly_dir/app.json" "$game_log"
echo "demo: game server on 127.0.0.1:$game_port"

# What player N says: alone, a greeting; in a round of PLAYERS, its place in it.
line_of() {
  if [ "$2" -eq 1 ]; then echo "大家好，我是 demo$1"; else echo "第 $1 位玩家向 $2 人問好"; fi
}

# The game server's address, and who a headless run plays: player N of
# PLAYERS, waiting for the others' lines.
write_player() {
  local dir=$1 n=$2 count=$3 hears=() other
  for other in $(seq "$count"); do
    [ "$other" = "$n" ] || hears+=("\"demo$other\": \"$(line_of "$other" "$count")\"")
  done
  printf '{"host": "127.0.0.1", "port": %s}\n' "$game_port" >"$dir/gameserver.json"
  printf '{"account": "demo%s", "password": "%s", "line": "%s", "hears": {%s}}\n' \
    "$n" "${passwords[n - 1]}" "$(line_of "$n" "$count")" "$(IFS=,; echo "${hears[*]}")" >"$dir/demo-player.json"
}
write_player "$readonly_dir" 1 1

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

# The menu's pages are one stop each: menu_<page>.
wanted=(login creator town menu_inventory menu_stats menu_shop menu_news)
screens=()
for screen in "${wanted[@]}"; do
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
grep -E 'Initializing|Complete|Update Lua|Demo:' "$data/quarnel.log" | sed -n '1,60s/^/demo log: /p'
echo "demo: screens reached: ${screens[*]:-none}"
[ "${#screens[@]}" -eq "${#wanted[@]}" ] || exit 1

# Every player at once, each its own store and a copy of the town run's
# read-only folder; each stops in the town once it has heard all the others.
missing=0
if [ "$players" -gt 1 ]; then
  pids=()
  for n in $(seq "$players"); do
    dir=build/demo-players/demo$n
    mkdir -p "$dir/readonly"
    cp -R "$readonly_dir/." "$dir/readonly/"
    write_player "$dir/readonly" "$n" "$players"
    "$bin/quarnel" --readonly "$dir/readonly" --data "$PWD/$dir/data" --fast --frames 4000 \
      --screenshot "$dir/town.png" >"$dir/quarnel.out" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || missing=1; done
  for n in $(seq "$players"); do
    heard=() unheard=()
    for other in $(seq "$players"); do
      [ "$other" = "$n" ] && continue
      if grep -qF "Demo: chat from demo$other: $(line_of "$other" "$players")" "build/demo-players/demo$n/data/quarnel.log"; then
        heard+=("demo$other")
      else
        unheard+=("demo$other"); missing=1
      fi
    done
    echo "demo: demo$n received the lines of ${heard[*]:-nobody}${unheard:+; missing: ${unheard[*]}}"
  done
fi
admitted=$(grep -c ' logged in as ' "$game_log" || true)
refused=$(grep -c ' was refused as ' "$game_log" || true)
said=$(grep -c 'chat line from ' "$game_log" || true)
delivered=$(sed -n 's/.*chat line from .* sent to \([0-9]*\) players.*/\1/p' "$game_log" | awk '{n += $1} END {print n + 0}')
echo "demo: messages exchanged with the game server: $((admitted + refused)) logins ($admitted admitted, $refused refused), $said chat lines delivered $delivered times"
[ "$missing" -eq 0 ] || { echo "demo: a player missed a chat line" >&2; exit 1; }
if [ "${DEMO_WINDOW:-}" = 1 ]; then
  write_run_config ""
  echo "demo: opening the client in a window (close it to end)"
  "$bin/quarnel" --readonly "$readonly_dir" --data "$data" --window
fi
