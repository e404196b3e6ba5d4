#!/usr/bin/env bash
# Runs the shipped config/nginx/quorlin.conf on this machine for tests and load runs: its own
# prefix folder, loopback ports and a self-signed certificate, as the current user (workers
# drop to nginx's default user when started by root, so the folder is made readable; keep it
# where that user may reach, such as under /tmp).
#
#   scripts/nginx-local.sh start PREFIX PORT "GAME_PORT..." "ROOM_PORT..."
#   scripts/nginx-local.sh stop PREFIX
#   scripts/nginx-local.sh ports N      the first of N loopback ports in a row free now
#
# start renders PREFIX/quorlin.conf (HTTPS on 127.0.0.1:PORT, plain HTTP on PORT+1, plain
# WebSocket on PORT+2, the given
# game servers and room nodes) and PREFIX/nginx.conf around it, makes PREFIX/tls/quorlin.crt
# once, and starts nginx, or reloads it when it runs already. WORKERS sets its workers (4).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command="$1"
if [[ "$command" == ports ]]; then
  exec python3 -c '
import socket, sys
count = int(sys.argv[1])
while True:
    s = [socket.socket() for _ in range(count)]
    try:
        s[0].bind(("127.0.0.1", 0)); p = s[0].getsockname()[1]
        for i in range(1, count): s[i].bind(("127.0.0.1", p + i))
        print(p); break
    except OSError: pass
    finally:
        for one in s: one.close()' "$2"
fi
prefix="$(realpath -m "$2")"
if [[ "$command" == stop ]]; then
  [[ -f "$prefix/nginx.pid" ]] && kill "$(cat "$prefix/nginx.pid")" 2>/dev/null || true
  exit 0
fi
port="$3" game_ports="$4" room_ports="$5"
mkdir -p "$prefix/logs" "$prefix/tls"
if [[ ! -f "$prefix/tls/quorlin.crt" ]]; then
  "$here/config/nginx/make-test-cert.sh" "$prefix/tls" >/dev/null
  chmod 644 "$prefix/tls/quorlin.key"  # a test key: the unprivileged workers read it
fi
chmod -R a+rX "$prefix"  # PREFIX's parents must be open to the workers too: /tmp is

awk -v games="$game_ports" -v rooms="$room_ports" -v tls="$prefix/tls" -v port="$port" '
  function servers(list,   n, i, p) {
    n = split(list, p, " ")
    for (i = 1; i <= n; i++) print "    server 127.0.0.1:" p[i] ";"
  }
  /# game servers: begin/ { print; servers(games); skip = 1; next }
  /# room nodes: begin/ { print; servers(rooms); skip = 1; next }
  /# (game servers|room nodes): end/ { skip = 0 }
  skip { next }
  { sub(/listen 443 ssl;/, "listen 127.0.0.1:" port " ssl;")
    sub(/listen 80;/, "listen 127.0.0.1:" port + 1 ";")
    sub(/listen 8090;/, "listen 127.0.0.1:" port + 2 ";")
    sub(/server_name quorlin.example;/, "server_name localhost;")
    sub(/\/etc\/quorlin\/tls/, tls)
    print }' "$here/config/nginx/quorlin.conf" >"$prefix/quorlin.conf"

cat >"$prefix/nginx.conf" <<CONF
worker_processes ${WORKERS:-4};
pid $prefix/nginx.pid;
error_log $prefix/logs/error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $prefix/body;
  proxy_temp_path $prefix/proxy;
  fastcgi_temp_path $prefix/fastcgi;
  uwsgi_temp_path $prefix/uwsgi;
  scgi_temp_path $prefix/scgi;
  include $prefix/quorlin.conf;
}
CONF
if [[ -f "$prefix/nginx.pid" ]] && kill -0 "$(cat "$prefix/nginx.pid")" 2>/dev/null; then
  nginx -p "$prefix" -c "$prefix/nginx.conf" -s reload
else
  nginx -p "$prefix" -c "$prefix/nginx.conf"
fi
