#!/usr/bin/env bash
# Starts the local account server (when it is built) and the program, with their data in the
# program's data folder. The first time, the program's settings are pointed at the server's
# development CA so that its TLS connection is verified.
set -euo pipefail
build=${1:-build}
shift || true
cd "$(dirname "$0")/.."
data=${OVISEL_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/ovisel}
mkdir -p "$data"
server_pid=""
if [ -x "$build/bin/ovisel-server" ]; then
  # The server's data folder: the training videos and web pages the build drew, served from
  # there, and the storage key pair the program's settings get below.
  bash scripts/prepare-server-data.sh "$build" "$data/server"
  server_settings="$data/server/ovisel-server.toml"
  "$build/bin/ovisel-server" --dev --data "$data/server" >> "$data/server/console.log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  ca="$data/server/ca.pem"
  for _ in $(seq 1 100); do
    [ -s "$ca" ] && break
    kill -0 "$server_pid" 2>/dev/null || { echo "run: ovisel-server stopped; see $data/server/console.log" >&2; exit 1; }
    sleep 0.1
  done
  echo "run: account server on https://127.0.0.1:9494 (CA $ca, SMS codes in $data/server/sms-outbox.log)"
  settings="$data/ovisel.toml"
  if [ ! -f "$settings" ]; then
    # The program writes its defaults on its first run.
    echo quit | "$build/bin/ovisel" --headless --data "$data" --script - > /dev/null 2>&1 || true
  fi
  if [ -f "$settings" ] && grep -q '^ca_file = ""' "$settings"; then
    tmp="$settings.tmp.$$"
    ca="$ca" awk '{
      if ($0 ~ /^ca_file = ""/) { p = ENVIRON["ca"]; gsub(/\\/, "\\\\", p); gsub(/"/, "\\\"", p);
        sub(/^ca_file = ""/, "ca_file = \"" p "\""); }
      print }' "$settings" > "$tmp" && mv "$tmp" "$settings"
    echo "run: $settings now verifies the server with $ca"
  fi
  if [ -f "$settings" ] && grep -q '^access_key = ""' "$settings" && grep -q '^secret_key = ""' "$settings"; then
    ak=$(sed -n 's/^access_key = "\(.*\)"$/\1/p' "$server_settings")
    sk=$(sed -n 's/^secret_key = "\(.*\)"$/\1/p' "$server_settings")
    if [ -n "$ak" ] && [ -n "$sk" ]; then
      tmp="$settings.tmp.$$"
      (umask 077; sed -e "s/^access_key = \"\"/access_key = \"$ak\"/" \
        -e "s/^secret_key = \"\"/secret_key = \"$sk\"/" "$settings" > "$tmp") && mv "$tmp" "$settings"
      echo "run: $settings now signs video addresses with the local storage gateway's keys"
    fi
  fi
fi
"$build/bin/ovisel" --data "$data" "$@"
