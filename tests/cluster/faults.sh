#!/usr/bin/env bash
# Faults of the multi-node layout, with figures (run by hand or by `make cluster-faults`; about a
# minute; not part of `make test`):
#   1. kill -9 one node under a steady heartbeat load through HAProxy: what fails, how soon HAProxy
#      takes the node out, and that the sessions go on at the other node;
#   2. restart PostgreSQL under the same load: the nodes answer HTTP 503 meanwhile (never a crash
#      or a hang) and serve again by themselves.
# Needs a release build (build-release: ovisel-server and server_bench_seed), wrk and curl.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-release}
export OVISEL_SERVER_BIN="$build/bin/ovisel-server"
seed_bin="$build/bin/server_bench_seed"
seconds=${FAULT_SECONDS:-12}
for tool in wrk curl; do command -v $tool >/dev/null || { echo "faults: needs $tool"; exit 1; }; done
[ -x "$seed_bin" ] || { echo "faults: needs $seed_bin (make bench builds it)"; exit 1; }
export OVISEL_CLUSTER_DIR
OVISEL_CLUSTER_DIR=$(mktemp -d -u "${TMPDIR:-/tmp}/ovisel-cluster-faults.XXXXXX")
cluster() { bash "$root/scripts/cluster.sh" "$@"; }
trap 'cluster down >/dev/null' EXIT
cluster up 2 >/dev/null || exit 1
# shellcheck disable=SC1091
. "$OVISEL_CLUSTER_DIR/cluster.env"
work="$OVISEL_CLUSTER_DIR/work"
mkdir -p "$work"
"$seed_bin" "$work" 2000 50 "$(date +%s)" "$DB_URL" >/dev/null
ca="$OVISEL_CLUSTER_DIR/ca.pem"
url="https://127.0.0.1:$BALANCER_PORT"

# A heartbeat body of the first session, for the probe.
python3 - "$work/heartbeats.txt" "$work/beat.bin" <<'PY'
import sys
uid, token = open(sys.argv[1]).readline().split()
def s(x):
    b = x.encode()
    return bytes([0xa0 + len(b)]) + b if len(b) < 32 else bytes([0xd9, len(b)]) + b
open(sys.argv[2], "wb").write(bytes(c ^ 90 for c in s(uid) + s(token)))
PY

# One heartbeat every 50 ms: "<ms since start> <HTTP status> <served by>" per line.
probe() {
  local start now out
  start=$(date +%s%3N)
  while [ -f "$work/probing" ]; do
    out=$(curl -s -o /dev/null -w '%{http_code} %header{x-served-by}' --max-time 2 --cacert "$ca" \
      -H 'Content-Type: application/x-msgpack' --data-binary @"$work/beat.bin" "$url/zelk/v1/heartBeat")
    now=$(date +%s%3N)
    echo "$((now - start)) $out"
    sleep 0.05
  done
}

load() {  # wrk through the balancer for $seconds, 64 connections
  wrk -t 4 -c 64 -d "${seconds}s" -s "$root/bench/server/heartbeat.lua" "$url" -- "$work/heartbeats.txt" 2>&1 |
    grep -E "Requests/sec|requests in|Non-2xx|p99_us|not_ok|status_503|Socket errors"
}

echo "== 1. kill -9 node1 under heartbeat load (64 connections through HAProxy, ${seconds} s)"
touch "$work/probing"
probe >"$work/probe1.txt" &
probe_pid=$!
load >"$work/load1.txt" &
load_pid=$!
sleep 3
kill_ms=$(date +%s%3N)
kill -9 "$(cat "$OVISEL_CLUSTER_DIR/node1/server.pid")"
# HAProxy's own view, from its stats socket: when node1 leaves the round robin.
out_ms=""
for _ in $(seq 1 200); do
  if python3 - "$OVISEL_CLUSTER_DIR/haproxy.sock" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); s.sendall(b"show stat\n")
data = b""
while True:
    chunk = s.recv(65536)
    if not chunk: break
    data += chunk
for line in data.decode().splitlines():
    f = line.split(",")
    if len(f) > 17 and f[0] == "nodes" and f[1] == "node1":
        sys.exit(0 if f[17].startswith("DOWN") else 1)
sys.exit(1)
PY
  then out_ms=$(date +%s%3N); break; fi
  sleep 0.05
done
[ -n "$out_ms" ] && echo "HAProxy took node1 out $((out_ms - kill_ms)) ms after the kill" || echo "HAProxy did not take node1 out within 10 s"
wait "$load_pid"
rm -f "$work/probing"
wait "$probe_pid"
cat "$work/load1.txt"
after=$(awk -v k=$((kill_ms)) 'BEGIN{n=0;bad=0;node2=0} {n++; if ($2!="200") bad++; if ($3=="node2") node2++} END{print n" probes, "bad" not 200, "node2" answered by node2"}' "$work/probe1.txt")
echo "probe (one heartbeat every 50 ms, whole run): $after"
last_node1=$(awk '$3=="node1"{t=$1} END{print t+0}' "$work/probe1.txt")
first_ms=$(head -1 "$work/probe1.txt" | cut -d' ' -f1)
echo "last probe answered by node1 at ${last_node1} ms; node1 killed at about 3000 ms"

echo "== 2. restart PostgreSQL under heartbeat load (node2 alone now)"
touch "$work/probing"
probe >"$work/probe2.txt" &
probe_pid=$!
load >"$work/load2.txt" &
load_pid=$!
sleep 3
pgbin=${OVISEL_PG_BIN:-/usr/lib/postgresql/15/bin}
as_owner=()
[ "$(id -u)" -eq 0 ] && as_owner=(setpriv --reuid="$(id -u postgres)" --regid="$(id -g postgres)" --init-groups --)
t0=$(date +%s%3N)
"${as_owner[@]}" "$pgbin/pg_ctl" -D "$OVISEL_CLUSTER_DIR/pg" -m fast -w restart -l "$OVISEL_CLUSTER_DIR/pg/server.log" >/dev/null
t1=$(date +%s%3N)
wait "$load_pid"
rm -f "$work/probing"
wait "$probe_pid"
cat "$work/load2.txt"
echo "PostgreSQL restart took $((t1 - t0)) ms"
awk '{c[$2]++} END{for (s in c) printf "probe status %s: %d\n", s, c[s]}' "$work/probe2.txt"
awk 'BEGIN{bad=-1;back=-1} $2!="200" && bad<0 {bad=$1} $2=="200" && bad>=0 && back<0 {back=$1} END{if (bad<0) print "no probe failed"; else printf "first failed probe at %d ms, served again at %d ms (%d ms later)\n", bad, back, back-bad}' "$work/probe2.txt"
if kill -0 "$(cat "$OVISEL_CLUSTER_DIR/node2/server.pid")" 2>/dev/null; then echo "node2 still running"; else echo "node2 DIED"; fi
grep -c "" "$OVISEL_CLUSTER_DIR/node2/server.log" | sed 's/^/node2 log lines: /'
