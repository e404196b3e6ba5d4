#!/usr/bin/env bash
# Installs what is missing, builds, starts a local game server (with its room service on
# ws://127.0.0.1:8081/, config/quorlin-server.toml [rooms]) unless one already answers, and
# opens the game window connected to it. Extra arguments go to the client.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORLIN_BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
data="${QUORLIN_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quorlin}"

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

server_args=()
if [ -x "$build/services/quorlin-server" ]; then
  port=8080
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    mkdir -p "$data/server"
    (cd "$here" && exec "$build/services/quorlin-server" --config config/quorlin-server.toml \
      --data-dir "$data/server") >"$data/server/server.log" 2>&1 &
    server_pid=$!
    trap 'kill $server_pid 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
      sleep 0.1
    done
  fi
  server_args=(--server "http://127.0.0.1:$port/quorlin_php/")
fi

"$build/client/app/quorlin" --data-dir "$data/client" "${server_args[@]}" "$@"
