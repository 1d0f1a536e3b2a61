#!/usr/bin/env bash
# Opens the account server's web pages (user agreement, privacy policy, download page) in
# headless Chromium at a phone width and a desktop width and writes one PNG per page and width,
# so that a person can look at them. Usage: tests/web/shoot-pages.sh [BUILD_DIR] [OUT_DIR]
# Installs Debian's chromium when it is missing.
set -euo pipefail
build=${1:-build}
out=${2:-$build/web-shots}
cd "$(dirname "$0")/../.."
if ! command -v chromium > /dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get install -y -q --no-install-recommends chromium
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; rm -rf "$data"' EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
web=$(free_port)
cat > "$data/ovisel-server.toml" << TOML
[listen]
address = "127.0.0.1"
port = $(free_port)
storage_port = $(free_port)
web_port = $web
TOML
"$build/bin/ovisel-server" --dev --data "$data" --config "$data/ovisel-server.toml" \
  > "$data/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  if curl -fs "http://127.0.0.1:$web/" > /dev/null; then break; fi
  sleep 0.1
done
for page in zelk_UserAgreement.html zelk_PrivacyPolicy.html download/; do
  name=$(basename "$page" .html)
  [ "$page" = download/ ] && name=download
  for size in 390,844 1366,900; do
    chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
      --window-size="$size" --screenshot="$out/$name-${size/,/x}.png" \
      "http://127.0.0.1:$web/$page" > /dev/null 2>&1
    echo "$out/$name-${size/,/x}.png"
  done
done
