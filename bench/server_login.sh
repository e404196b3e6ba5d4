#!/usr/bin/env bash
# Login throughput of quorlin-server beside nginx serving a static file of the same size as a
# login record, both measured with wrk in one run (64 connections). Reports requests per
# second and latency percentiles of each, and the ratio.
#
#   bench/server_login.sh [build-dir]      (default: build)
#
# Environment: THREADS (server threads and nginx workers, default 4), DURATION (default 10s),
# CONNECTIONS (default 64), ROUNDS (default 3: the two run in turn, and each one's best round
# is reported, since other load on the machine only ever slows a round down).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
threads="${THREADS:-4}"
duration="${DURATION:-10s}"
connections="${CONNECTIONS:-64}"
rounds="${ROUNDS:-3}"
work="$(mktemp -d /tmp/quorlin-bench.XXXXXX)"
server_port=18461
nginx_port=18462
cleanup() {
  [[ -n "${server_pid:-}" ]] && kill "$server_pid" 2>/dev/null || true
  [[ -f "$work/nginx.pid" ]] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ninja -C "$build" quorlin-server >/dev/null
server="$build/services/quorlin-server"
cd "$root"
"$server" --data-dir "$work/data" --port "$server_port" --threads "$threads" \
  --public-base "http://127.0.0.1:$server_port" --log-level warn --no-rate-limits --no-admin &
server_pid=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$server_port/quorlin_php/version_int.txt" >/dev/null && break; sleep 0.1; done

# One player account with a starter profile (bots do not log in).
created="$("$server" --data-dir "$work/data" create-player BenchPlayer)"
id="$(echo "$created" | awk '{print $2}')"
record="$(curl -s "http://127.0.0.1:$server_port/quorlin_php/login.php?id=$id")"
[[ "$record" == *"/"* ]] || { echo "login.php gave no profile record: $record" >&2; exit 1; }
printf '%s' "$record" >"$work/record.txt"
size=$(stat -c %s "$work/record.txt")

mkdir -p "$work/nginx/logs" "$work/www"
chmod 755 "$work"  # nginx workers run as an unprivileged user
cp "$work/record.txt" "$work/www/record.txt"
chmod -R a+rX "$work/www"
cat >"$work/nginx.conf" <<CONF
worker_processes $threads;
pid $work/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    location / { default_type text/plain; }
  }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx.conf"
sleep 0.5

run() {
  wrk -t4 -c"$connections" -d"$duration" --latency "$1" >"$work/$2.txt"
  awk '/Requests\/sec/ {print $2}' "$work/$2.txt"
}
echo "login record: $size bytes; $threads server threads / nginx workers; $connections connections" >&2
best_nginx=0 best_server=0 best_p99=""
for round in $(seq "$rounds"); do
  nginx_rps=$(run "http://127.0.0.1:$nginx_port/record.txt" nginx)
  server_rps=$(run "http://127.0.0.1:$server_port/quorlin_php/login.php?id=$id" server)
  p99=$(awk '$1=="99%" {print $2}' "$work/server.txt")
  echo "round $round: nginx $nginx_rps req/s, login.php $server_rps req/s (p99 $p99)" >&2
  if awk "BEGIN {exit !($nginx_rps > $best_nginx)}"; then best_nginx=$nginx_rps; fi
  if awk "BEGIN {exit !($server_rps > $best_server)}"; then best_server=$server_rps; best_p99=$p99; fi
done
echo "nginx: $best_nginx req/s; login.php: $best_server req/s (p99 $best_p99); ratio $(awk "BEGIN {printf \"%.0f%%\", 100*$best_server/$best_nginx}")"
