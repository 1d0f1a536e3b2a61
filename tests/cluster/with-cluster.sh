#!/usr/bin/env bash
# Runs a command with a cluster (scripts/cluster.sh) up in a folder of its own, and brings it down
# afterwards whatever happens. OVISEL_SERVER_BIN names the server; OVISEL_CLUSTER_NODES (default 2)
# how many nodes.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
OVISEL_CLUSTER_DIR=$(mktemp -d -u "${TMPDIR:-/tmp}/ovisel-cluster-test.XXXXXX")
export OVISEL_CLUSTER_DIR
trap 'bash "$root/scripts/cluster.sh" down >/dev/null' EXIT
if ! bash "$root/scripts/cluster.sh" up "${OVISEL_CLUSTER_NODES:-2}" >"$OVISEL_CLUSTER_DIR.up.log" 2>&1; then
  cat "$OVISEL_CLUSTER_DIR.up.log" >&2
  rm -f "$OVISEL_CLUSTER_DIR.up.log"
  exit 1
fi
rm -f "$OVISEL_CLUSTER_DIR.up.log"
"$@"
