#!/usr/bin/env bash
# The main job: the client against its embedded local servers, with a fresh
# local store in build/demo-data. Until the demo content exists it runs the
# built-in first scene for a few frames.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default/apps
data=build/demo-data
readonly_dir=demo/readonly
if [ ! -d "$readonly_dir" ]; then
  readonly_dir=build/demo-readonly
  mkdir -p "$readonly_dir"
fi
rm -rf "$data"
"$bin/quarnel" --readonly "$readonly_dir" --data "$data" --frames 120 --fast
echo "demo: log in $data/quarnel.log"
