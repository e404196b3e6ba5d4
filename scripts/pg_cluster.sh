#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for tests and benchmarks: its own data folder and unix
# socket under /tmp, its own loopback port (a free one, picked when it starts), no server of
# the machine touched. As root, the cluster runs as the `postgres` system user.
#
#   pg_cluster.sh start STATE   initdb, start; STATE's first line is then the URL to use,
#                               or "skip: why" when the PostgreSQL binaries are absent
#   pg_cluster.sh stop STATE    stop the server and delete the cluster
#   pg_cluster.sh halt STATE    stop the server at once (as a crash would), keep the data
#   pg_cluster.sh resume STATE  start a halted server again on the same port
#
# Tests run with fsync off (a halt loses nothing the server wrote, only a machine crash
# would); QUORLIN_PG_DURABLE=1 keeps PostgreSQL's own defaults, for measurements.
set -euo pipefail
command="${1:?usage: pg_cluster.sh start|stop|halt|resume STATE}"
state="${2:?usage: pg_cluster.sh start|stop|halt|resume STATE}"

bindir="${QUORLIN_PG_BINDIR:-}"
if [[ -z "$bindir" ]]; then
  for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [[ -x "$dir/initdb" && -x "$dir/pg_ctl" ]]; then bindir="$dir"; break; fi
  done
fi

as_owner() {
  if [[ "$(id -u)" == 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

start_server() {  # folder port
  local fast="-c fsync=off -c full_page_writes=off"
  [[ -n "${QUORLIN_PG_DURABLE:-}" ]] && fast=""
  as_owner "$bindir/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t 60 -s \
    -o "-c listen_addresses=127.0.0.1 -c port=$2 -c unix_socket_directories=$1 $fast \
        -c max_connections=400 -c shared_buffers=128MB" start
}

case "$command" in
  start)
    if [[ -z "$bindir" ]]; then
      echo "skip: no PostgreSQL binaries (initdb, pg_ctl) found; scripts/install-deps.sh installs them" >"$state"
      echo "pg_cluster.sh: no PostgreSQL binaries: the PostgreSQL tests are skipped"
      exit 0
    fi
    folder="$(mktemp -d /tmp/qpg.XXXXXX)"
    chmod 755 "$folder"
    if [[ "$(id -u)" == 0 ]]; then chown postgres "$folder"; fi
    as_owner "$bindir/initdb" -D "$folder/data" -A trust -U postgres -E UTF8 --locale=C \
      --no-sync >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log"; exit 1; }
    # A port free now may be taken before the server binds it: try others then.
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
      port="$(shuf -i 20000-60999 -n 1)"
      if start_server "$folder" "$port" 2>>"$folder/start.log"; then
        echo "postgresql://postgres@/postgres?host=$folder&port=$port" >"$state"
        echo "$folder $port" >>"$state"
        echo "pg_cluster.sh: PostgreSQL on port $port, socket in $folder"
        exit 0
      fi
    done
    cat "$folder/start.log" "$folder/server.log" >&2
    exit 1
    ;;
  stop | halt | resume)
    [[ -f "$state" ]] || exit 0
    read -r folder port < <(sed -n 2p "$state")
    [[ -n "${folder:-}" ]] || { rm -f "$state"; exit 0; }
    case "$command" in
      stop)
        as_owner "$bindir/pg_ctl" -D "$folder/data" -m immediate -s stop || true
        rm -rf "$folder" "$state"
        ;;
      halt) as_owner "$bindir/pg_ctl" -D "$folder/data" -m immediate -s stop ;;
      resume) start_server "$folder" "$port" ;;
    esac
    ;;
  *)
    echo "usage: pg_cluster.sh start|stop|halt|resume STATE" >&2
    exit 2
    ;;
esac
