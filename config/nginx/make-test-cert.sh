#!/usr/bin/env bash
# A self-signed certificate for local tests of config/nginx/quorlin.conf: quorlin.crt and
# quorlin.key in DIR (default: the current folder), for the names localhost and 127.0.0.1,
# valid 30 days. Never use it for players: they cannot check it.
#
#   config/nginx/make-test-cert.sh [DIR]
set -euo pipefail
dir="${1:-.}"
mkdir -p "$dir"
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
  -keyout "$dir/quorlin.key" -out "$dir/quorlin.crt" 2>/dev/null
chmod 600 "$dir/quorlin.key"
echo "$dir/quorlin.crt $dir/quorlin.key"
