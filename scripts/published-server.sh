# Sourced by the demo and the bench scripts (run from the repository root,
# with $bin naming the built apps folder).
#
# wait_for_line PATTERN LOG: until LOG has a line matching PATTERN, ten
# seconds at most (a server starting in the background prints it).
wait_for_line() {
  for _ in $(seq 100); do
    grep -q "$1" "$2" && return
    sleep 0.1
  done
}

# publish_and_serve SOURCE TREE CERTS SERVE_LOG READONLY RESOURCE_VERSION
# Publishes SOURCE into TREE with the demo's script key, serves TREE over
# HTTPS on a free loopback port in the background, and writes READONLY/app.json
# for that address from demo/app.json.template. Sets server (the pid),
# address and ca. Fails, printing the server's log, when it does not start.
publish_and_serve() {
  local source=$1 tree=$2 certs=$3 serve_log=$4 readonly_dir=$5 version=$6 key iv
  key=$(sed -n 's/.*"script_key": "\(.*\)".*/\1/p' demo/app.json.template)
  iv=$(sed -n 's/.*"script_iv": "\(.*\)".*/\1/p' demo/app.json.template)
  "$bin/quarnel-tool" publish --source "$source" --out "$tree" --app-version 2.4 --resource-version "$version" \
    --key "$key" --iv "$iv" >/dev/null
  "$bin/quarnel-tool" serve --root "$tree" --cert-dir "$certs" --port 0 >"$serve_log" 2>&1 &
  server=$!
  wait_for_line '^ca file ' "$serve_log"
  address=$(sed -n 's/^serving \(https:[^ ]*\)$/\1/p' "$serve_log")
  ca=$(sed -n 's/^ca file \(.*\)$/\1/p' "$serve_log")
  if [ -z "$address" ]; then
    echo "the file server did not start:" >&2
    cat "$serve_log" >&2
    return 1
  fi
  mkdir -p "$readonly_dir"
  sed -e "s|@HTTP_PATH@|$address|" -e "s|@CA_FILE@|$ca|" demo/app.json.template >"$readonly_dir/app.json"
}

# start_game_server HANDLERS CONFIG LOG
# Runs `quarnel-tool gameserver` on HANDLERS in the background on a free
# loopback port, with the scramble key of CONFIG (an app.json), writing its
# printed lines and its log to LOG. Sets game_server (the pid) and
# game_port. Fails, printing the log, when it does not start.
start_game_server() {
  local handlers=$1 config=$2 log=$3
  "$bin/quarnel-tool" gameserver --handlers "$handlers" --config "$config" --port 0 >"$log" 2>&1 &
  game_server=$!
  wait_for_line '^gameserver listening on ' "$log"
  game_port=$(sed -n 's/^gameserver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")
  if [ -z "$game_port" ]; then
    echo "the game server did not start:" >&2
    cat "$log" >&2
    return 1
  fi
}
