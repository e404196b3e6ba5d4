#!/usr/bin/env bash
# The shipped config/nginx/quorlin.conf in front of a running quorlin-server: HTTPS to the game
# server, plain HTTP sent on to HTTPS, the room service's WebSocket upgrade, and the client's
# address reaching the server's rate limits through the trusted-proxy setting; then the clean
# stop on SIGTERM, as systemd stops the service. Skipped (77)
# where nginx is not installed.
#
#   tests/ops/nginx_front_test.sh path/to/quorlin-server [path/to/room_load]
#
# With room_load (bench/), rooms of two players also relay their messages through nginx's
# plain WebSocket port, the way the game client connects.
set -euo pipefail
server="$(realpath "$1")"
room_load="${2:-}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
command -v nginx >/dev/null || { echo "no nginx here"; exit 77; }
work="$(mktemp -d /tmp/quorlin-nginx-test.XXXXXX)"
cleanup() {
  "$root/scripts/nginx-local.sh" stop "$work/nginx"
  if [[ -n "${pid:-}" ]]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; [[ -f "$work/nginx/logs/error.log" ]] && cat "$work/nginx/logs/error.log" >&2; exit 1; }

# Three free ports in a row for nginx (HTTPS, plain HTTP, plain WebSocket); the server takes
# any free ones.
port="$("$root/scripts/nginx-local.sh" ports 3)"
cd "$root"
"$server" --data-dir "$work/data" --port 0 --room-port 0 --admin-port 0 --public-base "https://127.0.0.1:$port" \
  --trusted-proxy 127.0.0.1 >"$work/server.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q "quorlin-server listening" "$work/server.log" && break
  sleep 0.1
done
game="$(sed -n 's/.*quorlin-server listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.log")"
room="$(sed -n 's/.*room service listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.log")"
[[ -n "$game" && -n "$room" ]] || fail "the server did not start: $(cat "$work/server.log")"
"$root/scripts/nginx-local.sh" start "$work/nginx" "$port" "$game" "$room"
base="https://127.0.0.1:$port"
tls=(--cacert "$work/nginx/tls/quorlin.crt" -s --max-time 5)
for _ in $(seq 50); do curl "${tls[@]}" -o /dev/null "$base/" && break; sleep 0.1; done

answer="$(curl "${tls[@]}" "$base/quorlin_php/version_int.txt")"
[[ "$answer" == "$(cat config/content/version_int.txt)" ]] || fail "version through nginx: '$answer'"

moved="$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' "http://127.0.0.1:$((port + 1))/quorlin_php/version_int.txt")"
[[ "$moved" == "301 https://"*"/quorlin_php/version_int.txt" ]] || fail "plain HTTP: '$moved'"

for rooms in "$base/rooms/" "http://127.0.0.1:$((port + 2))/"; do
  upgrade="$(curl "${tls[@]}" --http1.1 -i -o - --max-time 2 "$rooms" \
    -H "Connection: Upgrade" -H "Upgrade: websocket" -H "Sec-WebSocket-Version: 13" \
    -H "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==" || true)"
  [[ "$upgrade" == "HTTP/1.1 101"* ]] || fail "WebSocket upgrade on $rooms: '${upgrade%%$'\r'*}'"
done

if [[ -n "$room_load" ]]; then
  relay="$("$room_load" relay --port $((port + 2)) --rooms 4 --threads 1 --rates 100 \
    --warmup 0 --duration 1 --server-pid "$pid")"
  [[ "$relay" == *'"lost":0,'* && "$relay" != *'"sent":0,'* ]] || fail "relay through nginx: $relay"
fi

# login.php spends the guarded bucket of the client's address (40 at once): the 41st request
# of one client is limited, while another client behind the same nginx is not. Accounts that
# do not exist answer "-1" and spend no account's bucket twice.
logins() {
  local from="$1" first="$2" count="$3" urls=()
  for id in $(seq "$first" $((first + count - 1))); do urls+=("$base/quorlin_php/login.php?id=$id"); done
  curl "${tls[@]}" -H "X-Forwarded-For: $from" -w '\n' "${urls[@]}"
}
answers="$(logins 198.51.100.7 100000 41)"
[[ "$(echo "$answers" | head -40 | sort -u)" == "-1" ]] || fail "first 40 logins: $(echo "$answers" | sort | uniq -c)"
[[ "$(echo "$answers" | tail -1)" == "Unable to Connect" ]] || fail "41st login was not limited"
[[ "$(logins 198.51.100.8 200000 1)" == "-1" ]] || fail "another client behind nginx was limited"

# systemd stops the service with SIGTERM: the server stops cleanly and exits 0.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[[ "$status" == 0 ]] && grep -q "signal 15: stopping" "$work/server.log" ||
  fail "SIGTERM: exit $status, log: $(tail -3 "$work/server.log")"
echo "nginx front: HTTPS, redirect, WebSocket upgrade and client addresses pass; SIGTERM stops cleanly"
