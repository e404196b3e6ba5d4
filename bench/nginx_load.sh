#!/usr/bin/env bash
# Login and keyed-update throughput through nginx (the shipped config/nginx/quorlin.conf, with
# TLS) in front of 1, 2 and 4 quorlin-server processes on one database, side by side in one
# run. nginx runs from its own prefix folder and ports, as the current user; the servers trust
# it for the client address. Login is measured with wrk, the keyed update (key, then signed
# save) with build/bench/keyed_load, which speaks HTTPS through libcurl as the client does.
#
#   bench/nginx_load.sh [build-dir]      (default: build)
#
# Environment:
#   STORAGE_URL   postgresql://... : every process serves that database; "cluster": a
#                 throw-away PostgreSQL cluster of this run (scripts/pg_cluster.sh, with
#                 PostgreSQL's durable defaults). Without it the processes share one SQLite
#                 file, whose request keys are each process's own, so PROCESSES then
#                 defaults to "1".
#   PROCESSES     process counts to run (default "1 2 4" on PostgreSQL)
#   THREADS       event loops per process (default 2), WORKERS nginx workers (default 4)
#   CONNECTIONS   client connections (default 64), DURATION seconds per round (default 10)
#   PORT          nginx's first port (it takes PORT..PORT+2; default: three free ones in a
#                 row); the servers take free ones of their own each round
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
storage_url="${STORAGE_URL:-}"
processes="${PROCESSES:-$([[ -n "$storage_url" ]] && echo "1 2 4" || echo 1)}"
threads="${THREADS:-2}"
workers="${WORKERS:-4}"
connections="${CONNECTIONS:-64}"
duration="${DURATION:-10}"
free_ports() { "$root/scripts/nginx-local.sh" ports "$1"; }
port="${PORT:-$(free_ports 3)}"
work="$(mktemp -d /tmp/quorlin-nginx-load.XXXXXX)"
server_pids=()

stop_servers() {
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  server_pids=()
}
cleanup() {
  stop_servers
  "$root/scripts/nginx-local.sh" stop "$work/nginx"
  [[ -f "$work/cluster" ]] && "$root/scripts/pg_cluster.sh" stop "$work/cluster" >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [[ "$storage_url" == cluster ]]; then
  QUORLIN_PG_DURABLE=1 "$root/scripts/pg_cluster.sh" start "$work/cluster" >&2
  storage_url="$(head -1 "$work/cluster")"
  [[ "$storage_url" == skip:* ]] && { echo "$storage_url" >&2; exit 1; }
fi

ninja -C "$build" quorlin-server keyed_load >/dev/null
server="$build/services/quorlin-server"
public="https://127.0.0.1:$port"
cd "$root"
# The shipped settings, on the database under test.
common=(--data-dir "$work/data" --public-base "$public" --log-level warn)
[[ -n "$storage_url" ]] && common+=(--storage-url "$storage_url")

# One account per connection, each with gold enough to lower for a whole run.
for i in $(seq "$connections"); do
  "$server" "${common[@]}" create-player "Load$i"
done >"$work/accounts.txt"
awk '{print $2}' "$work/accounts.txt" | while read -r id; do
  "$server" "${common[@]}" grant "$id" --gold 50000000 >/dev/null
done
first_id="$(awk 'NR==1 {print $2}' "$work/accounts.txt")"

nginx_prefix="$work/nginx"
server_port=0  # the first of this round's server ports

start_servers() {
  local count="$1"
  for i in $(seq 0 $((count - 1))); do
    "$server" "${common[@]}" --port $((server_port + i)) --threads "$threads" --no-rooms --no-admin \
      --trusted-proxy 127.0.0.1 --no-rate-limits &
    server_pids+=($!)
  done
  for i in $(seq 0 $((count - 1))); do
    for _ in $(seq 100); do
      curl -sf "http://127.0.0.1:$((server_port + i))/quorlin_php/version_int.txt" >/dev/null && break
      sleep 0.1
    done
  done
}

echo "nginx $workers workers, TLS; $threads threads per server; $connections connections;" \
  "$duration s per round; storage $([[ -n "$storage_url" ]] && echo PostgreSQL || echo SQLite)" >&2
declare -A logins updates
round=0
for count in $processes; do
  server_port="$(free_ports "$count")"
  WORKERS="$workers" "$root/scripts/nginx-local.sh" start "$nginx_prefix" "$port" \
    "$(seq -s " " "$server_port" $((server_port + count - 1)))" "$(free_ports 1)"
  start_servers "$count"
  sleep 0.5
  record="$(curl -s --cacert "$nginx_prefix/tls/quorlin.crt" "$public/quorlin_php/login.php?id=$first_id")"
  [[ "$record" == *"/"* ]] || { echo "login through nginx gave no profile record: $record" >&2; exit 1; }
  wrk -t4 -c"$connections" -d"${duration}s" --latency \
    "$public/quorlin_php/login.php?id=$first_id" >"$work/wrk.txt"
  logins[$count]="$(awk '/Requests\/sec/ {printf "%.0f", $2}' "$work/wrk.txt")"
  login_p99="$(awk '$1=="99%" {print $2}' "$work/wrk.txt")"
  line="$("$build/bench/keyed_load" update --base "$public" --accounts "$work/accounts.txt" \
    --connections "$connections" --threads 4 --seconds "$duration" --cacert "$nginx_prefix/tls/quorlin.crt" \
    --start-gold $((40000000 - 5000000 * round)))"
  round=$((round + 1))
  updates[$count]="$(echo "$line" | awk '{printf "%.0f", $2}')"
  echo "$count process(es): login ${logins[$count]}/s (p99 $login_p99); $line" >&2
  stop_servers
done

base="${processes%% *}"
printf '%-10s %12s %8s %12s %8s\n' processes "logins/s" ratio "updates/s" ratio
for count in $processes; do
  printf '%-10s %12s %8s %12s %8s\n' "$count" "${logins[$count]}" \
    "$(awk "BEGIN {printf \"%.2f\", ${logins[$count]}/${logins[$base]}}")" "${updates[$count]}" \
    "$(awk "BEGIN {printf \"%.2f\", ${updates[$count]}/(${updates[$base]}+0.0001)}")"
done
