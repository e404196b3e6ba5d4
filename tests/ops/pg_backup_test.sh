#!/usr/bin/env bash
# pg_dump and pg_restore round trip of a quorlin-server database on the tests' throw-away
# PostgreSQL cluster (scripts/pg_cluster.sh): a dump holds what was stored before it and
# nothing after, restored into a new database (a new machine) and over the old one (the
# service stopped). Skipped (77) where the PostgreSQL binaries are absent.
#
#   tests/ops/pg_backup_test.sh path/to/quorlin-server path/to/postgres-cluster.state
set -euo pipefail
server="$(realpath "$1")"
state="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
url="$(head -1 "$state")"
[[ "$url" == skip:* ]] && { echo "$url"; exit 77; }
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r | head -1)"
export PATH="$bindir:$PATH"
work="$(mktemp -d /tmp/quorlin-pg-backup.XXXXXX)"
db="quorlin_backup_$$"
on() { echo "${url/\/postgres\?//$1?}"; }  # the cluster's URL naming database $1
cleanup() {
  psql -q "$url" -c "DROP DATABASE IF EXISTS $db" -c "DROP DATABASE IF EXISTS ${db}_new" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
admin() {  # database, command...
  local database="$1"
  shift
  "$server" --storage-url "$(on "$database")" --data-dir "$work/data" --log-level warn "$@"
}
gold() { admin "$1" show-player "$2" | sed -n 's/^gold: \([0-9]*\).*/\1/p'; }

cd "$root"
psql -q "$url" -c "CREATE DATABASE $db" -c "CREATE DATABASE ${db}_new" >/dev/null
id="$(admin "$db" create-player Alice | awk '{print $2}')"
admin "$db" grant "$id" --gold 777 >/dev/null
before="$(gold "$db" "$id")"
pg_dump --format=custom --dbname="$(on "$db")" --file="$work/quorlin.dump"
admin "$db" grant "$id" --gold 1000 >/dev/null  # after the dump: not in it
[[ "$(gold "$db" "$id")" == $((before + 1000)) ]] || fail "the grant after the dump"

# Onto a new machine: an empty database.
pg_restore --no-owner --dbname="$(on "${db}_new")" "$work/quorlin.dump"
[[ "$(gold "${db}_new" "$id")" == "$before" ]] || fail "restored into a new database: $(gold "${db}_new" "$id")"
[[ "$(admin "${db}_new" show-player "$id" | sed -n 's/^name: //p')" == Alice ]] || fail "name"
# Over the database it came from (the service stopped).
pg_restore --clean --if-exists --no-owner --dbname="$(on "$db")" "$work/quorlin.dump"
[[ "$(gold "$db" "$id")" == "$before" ]] || fail "restored over the old database: $(gold "$db" "$id")"
# A server that starts on a restored database keeps serving it (its migrations are there).
admin "$db" create-player Bob >/dev/null || fail "a new account on the restored database"
echo "pg_dump / pg_restore: the dump's moment restored, into a new database and over the old one"
