#!/usr/bin/env bash
# The room service beside the room anchor (../shared/bench/room-anchor, a Colyseus relay),
# in one run and in the same load shape: rooms of two clients relaying the placement message
# to each other at stepped rates (one-way latency), then idle rooms for memory. Each server
# is pinned to CPU 0; the load generators run on CPUs 1-14. At the end both sides' figures
# are printed side by side.
#
#   bench/room_bench.sh [build-dir]
#
# On a shared machine the other work there would take the cores from the measured processes
# at random moments; when run as root, both sides get the same standing: the servers run at
# nice -20 and the load generators (which only send on time and time what arrives) in the
# real-time class (SCHED_FIFO 20). PRIORITY=none runs everything as it comes.
#
# Environment: ANCHOR (the anchor's folder, default /work/shared/bench/room-anchor; empty:
# skip it), ANCHOR_WORK (where the anchor is copied and its npm packages installed, default
# a folder under /tmp, kept between runs), RATES (ours, default 2000,20000,50000,105000,
# 150000,200000,250000), ANCHOR_RATES (default 2000,20000,25000,35000,45000,50000), ROOMS
# (200), STEPS (1000,5000,9000), DURATION (15), MODES ("relay idle"), PROCS (generator
# threads/processes, 6), PRIORITY, SPIN (1: our generator's threads poll without sleeping, so the server pays
# no wake-ups of sleeping readers; default 0, as the anchor's generators sleep too).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
anchor="${ANCHOR-/work/shared/bench/room-anchor}"
anchor_work="${ANCHOR_WORK:-/tmp/quorlin-room-anchor}"
rates="${RATES:-2000,20000,50000,105000,150000,200000,250000}"
anchor_rates="${ANCHOR_RATES:-2000,20000,25000,35000,45000,50000}"
rooms="${ROOMS:-200}"
steps="${STEPS:-1000,5000,9000}"
duration="${DURATION:-15}"
procs="${PROCS:-6}"
modes="${MODES:-relay idle}"
serve_prio=() load_prio=()
if [[ "${PRIORITY:-}" != none && "$(id -u)" == 0 ]]; then
  serve_prio=(nice -n -20) load_prio=(chrt -f 20)
fi
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port="$(free_port)"
work="$(mktemp -d /tmp/quorlin-room-bench.XXXXXX)"
cleanup() {
  [[ -n "${server_pid:-}" ]] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# 18,000 connections on one side of the loopback.
ulimit -n "$(ulimit -Hn)"

ninja -C "$build" quorlin-server room_load >/dev/null

# Our server with the room limits out of the way of the load (one client sends hundreds of
# messages a second here) and nothing ended for idleness during the idle steps.
sed -e 's/^messages_per_second = .*/messages_per_second = 1000000/' \
  -e 's/^burst_messages = .*/burst_messages = 1000000/' \
  -e 's/^idle_timeout_seconds = .*/idle_timeout_seconds = 3600/' \
  -e 's/^max_rooms = .*/max_rooms = 1000000/' \
  "$root/config/quorlin-server.toml" >"$work/server.toml"
start_ours() {
  (cd "$root" && exec "${serve_prio[@]}" taskset -c 0 "$build/services/quorlin-server" --config "$work/server.toml" \
    --data-dir "$work/data" --port 0 --room-port "$port" --no-admin --log-level warn --threads 1 \
    --card-list "$root/assets/CardList.xml" --content "$root/config/content") &
  server_pid=$!
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return; sleep 0.1; done
  echo "quorlin-server did not come up" >&2
  exit 1
}
stop_ours() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=; }
load() {
  "${load_prio[@]}" taskset -c 1-14 "$build/bench/room_load" "$@" --port "$port" \
    --server-pid "$server_pid" | tee -a "$work/rows.jsonl"
}

if [[ "$modes" == *relay* ]]; then
echo "== quorlin room service: relay, $rooms rooms"
start_ours
load relay --rooms "$rooms" --threads "$procs" --rates "$rates" --warmup 3 --duration "$duration" \
  --spin "${SPIN:-0}"
stop_ours
fi
if [[ "$modes" == *idle* ]]; then
echo "== quorlin room service: idle rooms"
start_ours
load idle --steps "$steps" --threads 4 --settle 10
stop_ours
fi

if [[ -n "$anchor" ]]; then
  if [[ ! -d "$anchor_work/node_modules" ]]; then
    mkdir -p "$anchor_work"
    cp -r "$anchor"/. "$anchor_work"/
    chmod -R u+w "$anchor_work"
    (cd "$anchor_work" && npm install --legacy-peer-deps --no-audit --no-fund >/dev/null)
  else
    cp "$anchor"/*.js "$anchor_work"/
  fi
  cd "$anchor_work"
  anchor_ports=(--port "$(free_port)" --stats-port "$(free_port)")
  # The anchor's orchestrator starts its server and forks its generators: the server keeps
  # the orchestrator's nice -20, the generators are moved to the real-time class.
  anchor() {
    "${serve_prio[@]}" node bench.js "$@" "${anchor_ports[@]}" --label quorlin-side-by-side \
      >"$work/anchor.out" &
    local bench_pid=$! seen=" "
    while kill -0 "$bench_pid" 2>/dev/null; do
      if ((${#load_prio[@]})); then
        for child in $(pgrep -P "$bench_pid" || true); do
          [[ "$seen" == *" $child "* ]] && continue
          if tr '\0' ' ' <"/proc/$child/cmdline" 2>/dev/null | grep -q 'gen\.js'; then
            chrt -a -f -p 20 "$child" >/dev/null && seen+="$child "
          fi
        done
      fi
      sleep 0.5
    done
    wait "$bench_pid"
    grep '^{' "$work/anchor.out" | sed 's/^{/{"impl":"anchor",/' | tee -a "$work/rows.jsonl"
  }
  if [[ "$modes" == *relay* ]]; then
  echo "== anchor (Colyseus): relay, $rooms rooms"
  anchor relay --rooms "$rooms" --procs "$procs" --rates "$anchor_rates" --warmup 3 \
    --duration "$duration"
  fi
  if [[ "$modes" == *idle* ]]; then
  echo "== anchor (Colyseus): idle rooms"
  anchor idle --steps "$steps" --procs "$procs" --settle 20
  fi
fi

echo "== side by side (this run)"
python3 "$root/bench/room_bench_summary.py" "$work/rows.jsonl"
