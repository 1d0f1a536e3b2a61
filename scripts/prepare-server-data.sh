#!/usr/bin/env bash
# Makes a development server's data folder ready to serve what the build drew:
#   prepare-server-data.sh BUILD DIR
# - DIR/videos: the training videos of the storage gateway (BUILD/served/storage);
# - DIR/web: the web pages (server/web) and the streamed videos (BUILD/served/web), named in the
#   settings' [web] folder, so nothing is served from (or written into) the source tree;
# - DIR/ovisel-server.toml: a random storage key pair made once (umask 077) when the file has no
#   [storage] table, and the web folder when it has no [web] table. Other settings stay as they are.
set -euo pipefail
mkdir -p "$2/videos" "$2/web"
build=$(cd "$1" && pwd)
dir=$(cd "$2" && pwd)
cd "$(dirname "$0")/.."
if [ -d "$build/served/storage" ]; then cp -R "$build/served/storage/." "$dir/videos/"; fi
cp -R server/web/. "$dir/web/"
if [ -d "$build/served/web" ]; then cp -R "$build/served/web/." "$dir/web/"; fi
settings="$dir/ovisel-server.toml"
toml_text() { local p=${1//\\/\\\\}; printf '"%s"' "${p//\"/\\\"}"; }
(
  umask 077
  touch "$settings"
  if ! grep -q '^\[storage\]' "$settings"; then
    printf '[storage]\naccess_key = "%s"\nsecret_key = "%s"\n' \
      "$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n')" "$(od -An -tx1 -N24 /dev/urandom | tr -d ' \n')" \
      >> "$settings"
  fi
  if ! grep -q '^\[web\]' "$settings"; then
    printf '[web]\nfolder = %s\n' "$(toml_text "$dir/web")" >> "$settings"
  fi
)
