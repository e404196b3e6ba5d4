#!/usr/bin/env bash
# Rooms relayed across two room service nodes against one node, side by side in one run: the
# same load (bench/room_load relay: rooms of two clients sending the placement message to
# each other as a kept call, "othersKept", open loop at fixed rates, one-way latency) on
#   1. one node alone (no Redis),
#   2. the same node as one of two (Redis set, both clients of each room on it),
#   3. across the nodes: each room's creator on node a, its second player on node b, so every
#      message crosses the node link one way or the other.
# A Redis of its own (free port, nothing saved) and the two quorlin-server processes are
# started here; node a runs on CPU 0, node b on CPU 1, the generator on CPUs 2-14.
#
#   bench/room_nodes_bench.sh [build-dir]
#
# Environment: RATES (default 1000,4000,10000; every call is kept and a room keeps at most
# 256 KB of them, so the rates of one run together stay below about 2,300 calls per room),
# ROOMS (200), DURATION (15), PROCS (generator threads, 6).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
rates="${RATES:-1000,4000,10000}"
rooms="${ROOMS:-200}"
duration="${DURATION:-15}"
procs="${PROCS:-6}"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
work="$(mktemp -d /tmp/quorlin-room-nodes-bench.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

ninja -C "$build" quorlin-server room_load >/dev/null
redis_port="$(free_port)"
redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --dir "$work" \
  --logfile "$work/redis.log" &
pids+=($!)

# The room limits out of the way of the load (one client sends many messages a second, and
# every call is kept); the node settings only for the runs with Redis.
settings() {
  sed -e 's/^messages_per_second = .*/messages_per_second = 1000000/' \
    -e 's/^burst_messages = .*/burst_messages = 1000000/' \
    -e 's/^max_kept_calls = .*/max_kept_calls = 1000000/' \
    -e 's/^max_rooms = .*/max_rooms = 1000000/' \
    "$root/config/quorlin-server.toml"
}
settings >"$work/alone.toml"
settings | sed -e "s/^\[rooms\]$/[rooms]\nnode_port = 0\nnode_secret = \"bench-$(date +%s%N)\"/" \
  >"$work/node.toml"
printf '\n[redis]\nurl = "redis://127.0.0.1:%s"\n' "$redis_port" >>"$work/node.toml"

# start NAME CPU CONFIG: a quorlin-server; sets last_pid and last_port.
start() {
  local port
  port="$(free_port)"
  (cd "$root" && exec taskset -c "$2" "$build/services/quorlin-server" --config "$work/$3" \
    --data-dir "$work/data-$1" --port 0 --room-port "$port" --no-admin --log-level warn --threads 1 \
    --card-list "$root/assets/CardList.xml" --content "$root/config/content") &
  last_pid=$!
  pids+=("$last_pid")
  last_port="$port"
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return; sleep 0.1; done
  echo "quorlin-server $1 did not come up" >&2
  exit 1
}
load() {
  taskset -c 2-14 "$build/bench/room_load" relay --rooms "$rooms" --threads "$procs" \
    --rates "$rates" --warmup 3 --duration "$duration" --target othersKept "$@"
}

echo "== one node alone: $rooms rooms, kept calls"
start alone 0 alone.toml
load --port "$last_port" --server-pid "$last_pid" --label one-node
kill "$last_pid"

start a 0 node.toml
a_pid="$last_pid" a_port="$last_port"
start b 1 node.toml
b_pid="$last_pid" b_port="$last_port"
sleep 3  # the nodes find each other through Redis
echo "== one node of two (Redis set), both players on node a"
load --port "$a_port" --server-pid "$a_pid" --label one-node-of-two
echo "== across two nodes: creators on node a, joiners on node b (CPU of node a; node b below)"
b0="$(awk '{print $14+$15}' "/proc/$b_pid/stat")"
load --port "$a_port" --join-port "$b_port" --server-pid "$a_pid" --label two-nodes
b1="$(awk '{print $14+$15}' "/proc/$b_pid/stat")"
echo "node b CPU over the whole cross-node run: $(( (b1 - b0) / $(getconf CLK_TCK) )) s"
