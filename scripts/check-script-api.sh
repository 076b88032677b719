#!/usr/bin/env bash
# Fails when the checked-in script reference differs from the registered
# surface: regenerates it with `quarnel-tool api` into a temporary folder and
# names every page that differs (changed, missing or no longer generated).
#   check-script-api.sh QUARNEL_TOOL DOCS_DIR
set -euo pipefail

tool=$1
docs=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fresh=$work/script-api

"$tool" api --markdown "$fresh" --lua-ls "$fresh/quarnel.lua"

differing=()
while IFS= read -r name; do
    if ! cmp -s "$docs/$name" "$fresh/$name"; then differing+=("$name"); fi
done < <({ [ -d "$docs" ] && (cd "$docs" && find . -type f); (cd "$fresh" && find . -type f); } | sed 's|^\./||' | sort -u)

if [ ${#differing[@]} -gt 0 ]; then
    echo "docs/script-api does not match the registered script surface; these pages differ:" >&2
    printf '  %s\n' "${differing[@]}" >&2
    echo "Regenerate them with: cmake --build build/default --target script-api-docs" >&2
    exit 1
fi
echo "docs/script-api matches the registered script surface"
