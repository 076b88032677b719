#!/usr/bin/env bash
# The main job: the client against its embedded local servers, with a fresh
# local store in build/demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default/apps
data=build/demo-data
readonly_dir=build/demo-readonly
mkdir -p "$readonly_dir"
# No file server yet: the client boots, finds the server unreachable and
# shows its error dialog.
sed -e "s|@HTTP_PATH@|https://127.0.0.1:9/mox/|" -e "s|@CA_FILE@|/etc/ssl/certs/ca-certificates.crt|" \
  demo/app.json.template > "$readonly_dir/app.json"
rm -rf "$data"
"$bin/quarnel" --readonly "$readonly_dir" --data "$data" --frames 120 --fast
echo "demo: log in $data/quarnel.log"
