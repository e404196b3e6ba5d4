#!/usr/bin/env bash
# Installs every Debian 12 package Quorlin needs to build, run and test.
# Idempotent: when everything is present it prints nothing and exits 0.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config git
  # window, input, audio, text
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  # sprites
  libcairo2-dev
  # HTTP client, XML, JSON, digests, Unicode, dates
  libcurl4-openssl-dev libpugixml-dev nlohmann-json3-dev libssl-dev libutf8proc-dev
  libhowardhinnant-date-dev
  # log, command lines, config
  libspdlog-dev libfmt-dev libcli11-dev libtomlplusplus-dev
  # server networking and storage
  libboost-dev libsqlite3-dev
  # storage and room directory beyond one machine (PostgreSQL, Redis)
  libpqxx-dev postgresql redis-server libhiredis-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth wrk nginx chromium
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
