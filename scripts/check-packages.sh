#!/usr/bin/env bash
# Builds the Debian packages and checks them on a clean Debian 12 in a chroot, where systemd
# cannot run: installs both with apt (which fetches their dependencies), checks the service's
# user, folders, settings and units (systemd-analyze verify), then runs the unit's ExecStart
# command line as the unit's user and working directory and asks the server and its room
# service for an answer, runs an admin command on a throw-away PostgreSQL cluster (when the
# host has the binaries); finally runs the client headless from its installed assets.
#
#   scripts/check-packages.sh [build-dir] [chroot-dir]
#
# chroot-dir (default /tmp/quorlin-chroot) is made with debootstrap from the Debian mirror of
# apt's sources when it does not exist yet (as root; a few minutes). PORT (default: three
# free ones in a row): the server's port in the chroot, PORT+1 its room service's, PORT+2 its
# admin listener's (the chroot shares the network).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build}")"
chroot_dir="${2:-/tmp/quorlin-chroot}"
port="${PORT:-$("$root/scripts/nginx-local.sh" ports 3)}"
[[ $EUID -eq 0 ]] || { echo "check-packages.sh: run as root (chroot, debootstrap)" >&2; exit 2; }

(cd "$build" && cpack -G DEB >/dev/null)
server_deb="$(ls "$build"/quorlin-server_*_amd64.deb)"
client_deb="$(ls "$build"/quorlin_*_amd64.deb)"

if [[ ! -d "$chroot_dir/usr" ]]; then
  mirror="$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
  debootstrap --variant=minbase bookworm "$chroot_dir" "${mirror:-http://deb.debian.org/debian}"
fi
in_chroot() { chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
mountpoint -q "$chroot_dir/proc" || mount -t proc proc "$chroot_dir/proc"
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true
  umount "$chroot_dir/proc" 2>/dev/null || true
}
trap cleanup EXIT
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
cp "$server_deb" "$client_deb" "$chroot_dir/tmp/"

echo "== install"
# A chroot of an earlier check is made clean again: no packages, data, settings or user.
in_chroot dpkg --purge quorlin quorlin-server >/dev/null 2>&1 || true
in_chroot sh -c 'rm -rf /var/lib/quorlin /etc/quorlin; userdel quorlin 2>/dev/null; true'
in_chroot apt-get update -qq
# systemd is installed as on any Debian machine, for its units and systemd-analyze, but it
# does not run here: postinst finds no /run/systemd/system and starts nothing.
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq systemd \
  "/tmp/$(basename "$server_deb")" "/tmp/$(basename "$client_deb")" >"$build/package-check-apt.log" 2>&1 ||
  { tail -20 "$build/package-check-apt.log"; exit 1; }
in_chroot dpkg -s quorlin quorlin-server | grep -E '^(Package|Status|Version)'

echo "== what postinst made"
in_chroot getent passwd quorlin
in_chroot stat -c '%U:%G %a %n' /var/lib/quorlin /var/lib/quorlin/content /etc/quorlin/quorlin-server.toml
[[ "$(in_chroot stat -c %U /var/lib/quorlin)" == quorlin ]] || { echo "data folder not the user's"; exit 1; }
in_chroot dpkg-query -W -f='${Conffiles}\n' quorlin-server | grep -q /etc/quorlin/quorlin-server.toml

echo "== units"
grep -E '^(User|ExecStart|Restart|WorkingDirectory)=' "$chroot_dir/lib/systemd/system/quorlin-server.service"
for unit in quorlin-server.service quorlin-server@8083.service; do
  problems="$(in_chroot systemd-analyze verify "$unit" 2>&1 || true)"
  [[ -z "$problems" ]] || { echo "$unit: $problems"; exit 1; }
  echo "$unit: systemd-analyze verify finds nothing to say"
done

echo "== the service's command line, as its user"
# The operator's way to move the ports: the settings file (a conffile).
sed -i "s/^port = 8080$/port = $port/; s/^port = 8081$/port = $((port + 1))/; s/^port = 8082$/port = $((port + 2))/" \
  "$chroot_dir/etc/quorlin/quorlin-server.toml"
sed -i "s/^public_base = .*/public_base = \"http:\/\/127.0.0.1:$port\"/" \
  "$chroot_dir/etc/quorlin/quorlin-server.toml"
exec_start="$(sed -n 's/^ExecStart=//p' "$chroot_dir/lib/systemd/system/quorlin-server.service")"
chroot --userspec=quorlin:quorlin "$chroot_dir" env -i PATH=/usr/bin:/bin \
  sh -c "cd /var/lib/quorlin && exec $exec_start" >"$build/package-check-server.log" 2>&1 &
server_pid=$!
answer=""
for _ in $(seq 100); do
  answer="$(curl -s --max-time 1 "http://127.0.0.1:$port/quorlin_php/version_int.txt" || true)"
  [[ -n "$answer" ]] && break
  sleep 0.1
done
echo "version_int.txt: '$answer'"
[[ "$answer" == "$(cat "$root/config/content/version_int.txt")" ]] || { cat "$build/package-check-server.log"; exit 1; }
upgrade="$(curl -s -i --max-time 2 "http://127.0.0.1:$((port + 1))/" -H "Connection: Upgrade" \
  -H "Upgrade: websocket" -H "Sec-WebSocket-Version: 13" -H "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==" || true)"
[[ "$upgrade" == "HTTP/1.1 101"* ]] || { echo "room service did not upgrade"; exit 1; }
echo "room service: ${upgrade%%$'\r'*}"
metrics="$(curl -s --max-time 2 "http://127.0.0.1:$((port + 2))/metrics" || true)"
[[ "$metrics" == *"# TYPE"* ]] || { echo "no metrics on the admin listener"; exit 1; }
echo "admin listener: $(grep -c "^# TYPE" <<<"$metrics") metric families on /metrics"
in_chroot ls -l /var/lib/quorlin
in_chroot runuser -u quorlin -- quorlin-server show-player 1 | head -2
in_chroot runuser -u quorlin -- quorlin-server backup /var/lib/quorlin/check-backup.sqlite
in_chroot rm -f /var/lib/quorlin/check-backup.sqlite
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=""
cat "$build/package-check-server.log"

echo "== the installed server on PostgreSQL (a throw-away cluster of the host, over loopback)"
"$root/scripts/pg_cluster.sh" start "$build/package-check-pg.state" >/dev/null
pg="$(head -1 "$build/package-check-pg.state")"
if [[ "$pg" == skip:* ]]; then
  echo "$pg"
else
  pg_port="$(sed -n 2p "$build/package-check-pg.state" | awk '{print $2}')"
  in_chroot runuser -u quorlin -- quorlin-server --storage-url \
    "postgresql://postgres@127.0.0.1:$pg_port/postgres" create-player PackageCheck
  "$root/scripts/pg_cluster.sh" stop "$build/package-check-pg.state" >/dev/null
fi

echo "== the client, headless, from its installed assets"
scene="$(in_chroot sh -c 'cd / && printf "%s\n" "{\"cmd\":\"scene\"}" "{\"cmd\":\"quit\"}" |
  timeout 30 quorlin --headless --automation --data-dir /tmp/quorlin-client \
  --server http://127.0.0.1:9/quorlin_php/' 2>/dev/null | head -1)"
echo "client: $scene"
[[ "$scene" == *'"scene":"Login"'* ]] || { echo "the installed client did not open its login screen"; exit 1; }
echo "packages checked"
