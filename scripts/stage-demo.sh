#!/usr/bin/env bash
# stage-demo.sh TOOL OUT
# Builds the demo's publishable source folder OUT: demo/source plus the art
# demo/art/generate.py draws, so generated files never sit in the repository.
# The role pictures become the role archive "JMA_00001.jmxa" in the "Jma"
# image pack (the store folder role archives are read from); the town, the
# icons, their atlas and the interface pieces become the asset archive
# "demo_art"; the sound effects the asset archive "demo_audio". The music is
# one of the app's built-in resources: OUT/resources/ holds them, for the
# runner to copy into the client's read-only folder as Resources/
# (publishing leaves it out).
# TOOL is the built quarnel-tool. OUT is replaced only once it is whole.
set -euo pipefail
tool=$1 out=$2
root="$(cd "$(dirname "$0")/.." && pwd)"
partial="$out.part"
rm -rf "$partial"
mkdir -p "$partial"
cp -R "$root/demo/source/." "$partial/"
art="$partial.art"
rm -rf "$art"
python3 "$root/demo/art/generate.py" "$art" >/dev/null
mkdir -p "$partial/images/Jma" "$partial/archives/demo_art"
"$tool" jmxa build "$partial/images/Jma/JMA_00001.jmxa" "$art/role/role.json"
cp "$art/town.png" "$partial/archives/demo_art/"
cp -R "$art/icons" "$art/ui" "$art/atlas" "$partial/archives/demo_art/"
mkdir -p "$partial/archives/demo_audio" "$partial/resources/audio"
cp "$art/audio/click.wav" "$art/audio/step.wav" "$art/audio/levelup.wav" "$partial/archives/demo_audio/"
cp "$art/audio/music.wav" "$partial/resources/audio/"
rm -rf "$art" "$out"
mv "$partial" "$out"
