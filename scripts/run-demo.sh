#!/usr/bin/env bash
# The main job: stages the demo game (demo/source plus the art its generator
# draws) into build/demo-source, publishes it into a file-server tree, serves
# it over HTTPS on a free loopback port next to the game server (the handlers
# of demo/server on another free loopback port; the client finds it in the
# read-only folder's gameserver.json), and runs the client against them twice
# with a fresh local store. The first run downloads the scripts, brings
# archives, data packs and image packs up to date and shows the login screen
# (build/demo/first-run.png). The second replays the recorded walk-through
# demo/walkthrough.input over the now current store, headless and --fast
# (deterministic), writing each screen's picture build/demo/<screen>.png at
# the frames the recording's "# screenshot FRAME NAME" lines give. Then it
# prints a summary: the screens reached, the requests made to the file
# server, the messages exchanged with the game server.
# With a display (DISPLAY set) or DEMO_WINDOW=1 the walk-through plays in a
# window instead, and the player takes over once it has played; DEMO_WINDOW=0
# keeps it headless. DEMO_RECORD=FILE records a new walk-through instead: the
# second run opens a window over the same current store for the player, and
# its input is written to FILE when the window closes. With PLAYERS=2 or 3,
# that many more clients then play at once, each with its own store and
# account, playing their own input, and each must hear every other's chat
# line. Logs: build/demo/<run>.log, build/demo-serve.log (one line per
# request) and build/demo-gameserver.log.
set -euo pipefail
record=${DEMO_RECORD:+$(realpath -m "$DEMO_RECORD")}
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
walkthrough=demo/walkthrough.input
# Enough for the update on a busy machine; the login screen then waits.
first_run_frames=400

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

window=0
if [ "${DEMO_WINDOW:-}" = 1 ] || { [ -z "${DEMO_WINDOW:-}" ] && [ -n "${DISPLAY:-}" ]; }; then window=1; fi

# What player N says: alone, a greeting; in a round of PLAYERS, its place in it.
line_of() {
  if [ "$2" -eq 1 ]; then echo "大家好，我是 demo$1"; else echo "第 $1 位玩家向 $2 人問好"; fi
}

# The game server's address, and who a self-playing run plays: player N of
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

# run_client RUN ARGS...: the client over the demo's store, its output in
# build/demo/RUN.out and its log in build/demo/RUN.log; prints the output
# when it fails.
run_client() {
  local run=$1
  shift
  "$bin/quarnel" --readonly "$readonly_dir" --data "$data" --log-file "$shots/$run.log" "$@" >"$shots/$run.out" 2>&1 ||
    { cat "$shots/$run.out" >&2; return 1; }
}

# The screen shown when the picture NAME was taken: the last one the
# scripts logged before it.
screen_at_picture() {
  awk -v picture="$shots/$2.png" '
    /Demo: screen / { screen = $NF }
    /Screenshot after frame / && substr($0, length($0) - length(picture) + 1) == picture { print screen; exit }' "$1"
}

requests_so_far() { grep -c '^[A-Z]* /' "$serve_log" || true; }

run_client first-run --fast --frames "$first_run_frames" --screenshot "$shots/first-run.png"
update_requests=$(requests_so_far)
grep -q 'Demo: screen login' "$shots/first-run.log" ||
  { echo "demo: the first run did not reach the login screen" >&2; exit 1; }
echo "demo: the first run updated the store and showed the login screen ($shots/first-run.png)"

if [ -n "$record" ]; then
  echo "demo: recording your input into $record; close the window to end"
  run_client record --window --record "$record"
  exit 0
fi

pictures=() shot_options=() last_frame=0
while read -r frame picture; do
  pictures+=("$picture")
  shot_options+=(--screenshot-at "$frame:$shots/$picture.png")
  last_frame=$frame
done < <(sed -n 's/^# screenshot \([0-9][0-9]*\) \([a-z0-9_][a-z0-9_]*\)$/\1 \2/p' "$walkthrough")
replay_failed=0
if [ "$window" = 1 ]; then
  echo "demo: replaying $walkthrough in a window; play on once it has played, close the window to end"
  run_client walkthrough --window --replay "$walkthrough" "${shot_options[@]}" || replay_failed=1
else
  run_client walkthrough --fast --frames "$last_frame" --replay "$walkthrough" "${shot_options[@]}" || replay_failed=1
fi

# Every extra player at once, each its own store and a copy of the read-only
# folder, playing its own input (the scripts' DEMO_AUTOPLAY); each stops in
# the town once it has heard all the others.
missing_lines=0
if [ "$players" -gt 1 ]; then
  pids=()
  for n in $(seq "$players"); do
    dir=build/demo-players/demo$n
    mkdir -p "$dir/readonly"
    cp -R "$readonly_dir/." "$dir/readonly/"
    write_player "$dir/readonly" "$n" "$players"
    python3 - "$dir/readonly/app.json" <<'PY'
import json, os, sys
path = sys.argv[1]
with open(path) as f:
    config = json.load(f)
config["defines"] = ["DEMO_AUTOPLAY", "DEMO_STOP_AT_TOWN"]
with open(path + ".part", "w") as f:
    json.dump(config, f, indent=2)
os.replace(path + ".part", path)
PY
    "$bin/quarnel" --readonly "$dir/readonly" --data "$PWD/$dir/data" --fast --frames 4000 \
      --screenshot "$dir/town.png" >"$dir/quarnel.out" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || missing_lines=1; done
  for n in $(seq "$players"); do
    heard=() unheard=()
    for other in $(seq "$players"); do
      [ "$other" = "$n" ] && continue
      if grep -qF "Demo: chat from demo$other: $(line_of "$other" "$players")" "build/demo-players/demo$n/data/quarnel.log"; then
        heard+=("demo$other")
      else
        unheard+=("demo$other"); missing_lines=1
      fi
    done
    echo "demo: demo$n received the lines of ${heard[*]:-nobody}${unheard:+; missing: ${unheard[*]}}"
  done
fi

reached=() missing=()
for picture in "${pictures[@]}"; do
  screen=$(screen_at_picture "$shots/walkthrough.log" "$picture")
  # A picture is its screen's, or one of its views: "<screen>_<view>".
  if [ -n "$screen" ] && { [ "$picture" = "$screen" ] || [ "${picture#"$screen"_}" != "$picture" ]; }; then
    reached+=("$picture ($shots/$picture.png)")
  else
    missing+=("$picture (showing ${screen:-nothing})")
  fi
done
requests=$(requests_so_far)
admitted=$(grep -c ' logged in as ' "$game_log" || true)
refused=$(grep -c ' was refused as ' "$game_log" || true)
said=$(grep -c 'chat line from ' "$game_log" || true)
delivered=$(sed -n 's/.*chat line from .* sent to \([0-9]*\) players.*/\1/p' "$game_log" | awk '{n += $1} END {print n + 0}')
echo "demo: summary"
echo "  screens reached: ${#reached[@]} of ${#pictures[@]}"
for each in "${reached[@]}"; do echo "    $each"; done
for each in "${missing[@]}"; do echo "    not reached: $each"; done
echo "  requests made: $requests ($update_requests updating the store, $((requests - update_requests)) after)"
echo "  messages exchanged with the game server: $((admitted + refused)) logins ($admitted admitted," \
  "$refused refused), chat lines said: $said, deliveries to players: $delivered"
[ "$missing_lines" -eq 0 ] || { echo "demo: a player missed a chat line" >&2; exit 1; }
[ "${#missing[@]}" -eq 0 ] && [ "$replay_failed" = 0 ]
