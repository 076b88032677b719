#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: packages already present are skipped, so repeated runs are quick.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git clang libclang-rt-14-dev
  libluajit-5.1-dev luajit lua-cjson-dev lua-lpeg-dev lua-socket-dev
  liblz4-dev lz4 zlib1g-dev libssl-dev openssl libcurl4-openssl-dev
  libasio-dev nlohmann-json3-dev libpcre2-dev libzip-dev
  libprotobuf-dev protobuf-compiler
  libsdl2-dev libfreetype-dev libstb-dev libtweeny-dev libsdl2-mixer-dev libvorbis-dev
  libspdlog-dev libfmt-dev libcli11-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nginx fonts-wqy-microhei fonts-dejavu-core ca-certificates curl bc python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
