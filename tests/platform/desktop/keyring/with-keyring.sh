#!/usr/bin/env bash
# Runs a command against a real Secret Service: a private D-Bus session with gnome-keyring's
# secrets component, a login keyring unlocked with a test password, and a throwaway home, so the
# user's own keyring is never touched. The bus and the daemon end with the command.
set -euo pipefail
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ovisel-keyring.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run"
export HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config"
unset DISPLAY WAYLAND_DISPLAY
dbus-run-session -- bash -c '
  eval "$(printf "ovisel-test" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
  "$@"' bash "$@" 2> >(grep -v "^dbus-daemon\[" >&2)
