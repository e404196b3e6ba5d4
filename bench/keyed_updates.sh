#!/usr/bin/env bash
# Keyed updates per second (a key for the account's device, then a signed save: what every
# save of the client costs) on SQLite and on PostgreSQL, with one quorlin-server process and
# with four on the same database, side by side in one run. Each process gets its own share
# of the client connections and accounts (with SQLite a key must come back to the process
# that issued it; with PostgreSQL any process would take it). PostgreSQL is a throw-away
# cluster of this run (scripts/pg_cluster.sh) with its durable defaults (fsync on), as
# SQLite syncs every commit. Rate limits are off, as in the other load benchmarks.
#
#   bench/keyed_updates.sh [build-dir]      (default: build)
#
# Environment: PROCESSES (default "1 4"), THREADS (event loops per process, default 2),
# CONNECTIONS (in all, default 64), DURATION (seconds per run, default 10). The servers take
# free ports.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
processes="${PROCESSES:-1 4}"
threads="${THREADS:-2}"
connections="${CONNECTIONS:-64}"
duration="${DURATION:-10}"
work="$(mktemp -d /tmp/quorlin-keyed.XXXXXX)"
public="http://quorlin.bench"
server_pids=()

stop_servers() {
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  server_pids=()
}
cleanup() {
  stop_servers
  "$root/scripts/pg_cluster.sh" stop "$work/cluster.state" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ninja -C "$build" quorlin-server keyed_load >/dev/null
server="$build/services/quorlin-server"
cd "$root"
QUORLIN_PG_DURABLE=1 "$root/scripts/pg_cluster.sh" start "$work/cluster.state" >&2
pg_url="$(head -1 "$work/cluster.state")"
[[ "$pg_url" == skip:* ]] && { echo "keyed_updates.sh: $pg_url" >&2; exit 1; }

# One database of the engine with one account per connection.
prepare() {  # engine
  local flags=(--config config/quorlin-server.toml --data-dir "$work/$1" --public-base "$public")
  [[ "$1" == postgres ]] && flags+=(--storage-url "$pg_url")
  common=("${flags[@]}")
  for i in $(seq "$connections"); do
    "$server" "${common[@]}" --log-level warn create-player "Load$i"
  done \
    >"$work/$1.accounts"
}

measure() {  # engine count: prints updates/s, p50 and p99 of the first process's clients
  local engine="$1" count="$2" share=$((connections / $2)) ports=()
  # Each run's saves lower the gold from 40,000,000 (a save may not raise it): gold enough
  # above that first.
  awk '{print $2}' "$work/$engine.accounts" | while read -r id; do
    "$server" "${common[@]}" --log-level warn grant "$id" --gold 50000000 >/dev/null
  done
  for i in $(seq 0 $((count - 1))); do
    "$server" "${common[@]}" --port 0 --threads "$threads" --no-rooms --no-admin --no-rate-limits \
      --log-level info >"$work/server$i.log" 2>&1 &
    server_pids+=($!)
    awk -v n="$count" -v i="$i" '(NR - 1) % n == i' "$work/$engine.accounts" >"$work/share$i"
  done
  for i in $(seq 0 $((count - 1))); do
    for _ in $(seq 100); do
      ports[i]="$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\) for.*/\1/p' "$work/server$i.log")"
      [[ -n "${ports[i]}" ]] && break
      sleep 0.1
    done
    [[ -n "${ports[i]}" ]] || { cat "$work/server$i.log" >&2; exit 1; }
  done
  local loads=()
  for i in $(seq 0 $((count - 1))); do
    "$build/bench/keyed_load" update --base "http://127.0.0.1:${ports[i]}" --public-base "$public" \
      --accounts "$work/share$i" --connections "$share" --threads 2 --seconds "$duration" \
      >"$work/load$i" &
    loads+=($!)
  done
  for pid in "${loads[@]}"; do wait "$pid" || true; done
  stop_servers
  awk '{ops += $2} END {printf "%.0f", ops}' "$work"/load*
  printf ' %s\n' "$(cut -d' ' -f3- "$work/load0")"
  rm -f "$work"/load* "$work"/share*
}

echo "$threads threads per process; $connections connections in all; ${duration} s per run" >&2
printf '%-9s %-10s %12s  %s\n' engine processes "updates/s" "first process's clients"
for engine in sqlite postgres; do
  prepare "$engine"
  for count in $processes; do
    line="$(measure "$engine" "$count")"
    printf '%-9s %-10s %12s  %s\n' "$engine" "$count" "${line%% *}" "${line#* }"
  done
done
