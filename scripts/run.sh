#!/usr/bin/env bash
# Starts the local account server (when it is built) and the program, with their data in the
# program's data folder.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
data=${OVISEL_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/ovisel}
mkdir -p "$data"
server_pid=""
if [ -x "$build/bin/ovisel-server" ]; then
  mkdir -p "$data/server"
  "$build/bin/ovisel-server" --dev --data "$data/server" > "$data/server/console.log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
fi
"$build/bin/ovisel" --data "$data" "$@"
