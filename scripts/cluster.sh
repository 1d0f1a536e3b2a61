#!/usr/bin/env bash
# The reference multi-node layout on one machine, for tests and benchmarks:
#   scripts/cluster.sh up N     a throwaway PostgreSQL cluster, N ovisel-server nodes on loopback
#                               addresses of their own (127.0.0.11, .12, ...), and HAProxy in front
#                               terminating TLS and re-encrypting to the nodes
#   scripts/cluster.sh status   what runs, and each node's health as HAProxy's check sees it
#   scripts/cluster.sh down     stops everything and removes the folder
# `up` prints the balancer's https address, the CA file and each node's SMS outbox. The folder is
# $OVISEL_CLUSTER_DIR (default /tmp/ovisel-cluster); the server is $OVISEL_SERVER_BIN (default
# build/bin/ovisel-server); OVISEL_NODE_PROCESSES (default 1) and OVISEL_NODE_THREADS (0 = the
# node's cores) set each node's --processes and threads; OVISEL_NODE_CPUS="0-1 2-3" pins node i to
# the i-th CPU list; OVISEL_PROXY_CPUS pins HAProxy.
set -euo pipefail
cd "$(dirname "$0")/.."
state=${OVISEL_CLUSTER_DIR:-/tmp/ovisel-cluster}
server_bin=$(realpath -m "${OVISEL_SERVER_BIN:-build/bin/ovisel-server}")
pgbin=${OVISEL_PG_BIN:-/usr/lib/postgresql/15/bin}
proxy_address=127.0.0.1   # where clients connect
proxy_source=127.0.0.2    # where HAProxy connects to the nodes from: the one address they trust

usage() {
  echo "usage: scripts/cluster.sh up N | status | down" >&2
  exit 2
}

port_free() { ! (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }
free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 40000))
    if port_free 127.0.0.1 "$p"; then echo "$p"; return; fi
  done
  echo "cluster: no free port" >&2
  exit 1
}

# postgres refuses to run as root: the cluster then belongs to an unprivileged user.
as_owner=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id -u "$owner" >/dev/null 2>&1 || owner=nobody
  as_owner=(setpriv --reuid="$(id -u "$owner")" --regid="$(id -g "$owner")" --init-groups --)
fi

# Waits until `url`'s /health answers 200 (through the CA file), up to 20 s.
wait_healthy() {
  for _ in $(seq 1 200); do
    if curl -sf --cacert "$state/ca.pem" -o /dev/null "$1/health" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}

down() {
  [ -d "$state" ] || { echo "cluster: nothing runs ($state does not exist)"; return 0; }
  if [ -f "$state/haproxy.pid" ]; then
    kill "$(cat "$state/haproxy.pid")" 2>/dev/null || true
  fi
  for pidfile in "$state"/node*/server.pid; do
    [ -f "$pidfile" ] || continue
    kill -TERM "$(cat "$pidfile")" 2>/dev/null || true
  done
  for pidfile in "$state"/node*/server.pid "$state/haproxy.pid"; do
    [ -f "$pidfile" ] || continue
    pid=$(cat "$pidfile")
    for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    # Only a process of ours that outlived the 15 s is ended by force.
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  done
  if [ -d "$state/pg" ]; then
    "${as_owner[@]}" "$pgbin/pg_ctl" -D "$state/pg" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$state"
  echo "cluster: stopped"
}

status() {
  [ -f "$state/cluster.env" ] || { echo "cluster: not running"; return 1; }
  # shellcheck disable=SC1091
  . "$state/cluster.env"
  echo "balancer $BALANCER_URL (CA $state/ca.pem)"
  if [ -f "$state/haproxy.pid" ] && kill -0 "$(cat "$state/haproxy.pid")" 2>/dev/null; then
    echo "haproxy: running (pid $(cat "$state/haproxy.pid"))"
  else
    echo "haproxy: not running"
  fi
  if "${as_owner[@]}" "$pgbin/pg_ctl" -D "$state/pg" status >/dev/null 2>&1; then
    echo "postgresql: running ($DB_URL)"
  else
    echo "postgresql: not running"
  fi
  for i in $(seq 1 "$NODES"); do
    local address="127.0.0.$((10 + i))" port_var="NODE${i}_PORT"
    local health
    health=$(curl -s --cacert "$state/ca.pem" --resolve "localhost:${!port_var}:$address" \
      "https://localhost:${!port_var}/health" 2>/dev/null || echo "no answer")
    echo "node$i: https://$address:${!port_var} health: ${health%$'\n'}; outbox $state/node$i/sms-outbox.log"
  done
}

up() {
  local nodes=$1
  [[ "$nodes" =~ ^[0-9]+$ ]] && [ "$nodes" -ge 1 ] && [ "$nodes" -le 40 ] || usage
  [ -x "$server_bin" ] || { echo "cluster: $server_bin is not built" >&2; exit 1; }
  command -v haproxy >/dev/null || { echo "cluster: haproxy is missing (scripts/install-deps.sh)" >&2; exit 1; }
  [ -x "$pgbin/pg_ctl" ] || { echo "cluster: PostgreSQL's pg_ctl is missing" >&2; exit 1; }
  if [ -e "$state" ]; then echo "cluster: $state exists; run down first" >&2; exit 1; fi
  mkdir -p "$state"
  chmod 755 "$state"
  trap 'echo "cluster: up failed; stopping what started" >&2; down >/dev/null' ERR

  # PostgreSQL: every rule shared by the nodes lives here.
  local pg_port
  pg_port=$(free_port)
  mkdir -p "$state/pg"
  [ "$owner" != "$(id -un)" ] && chown "$owner" "$state/pg"
  "${as_owner[@]}" "$pgbin/initdb" -D "$state/pg" -A trust -U ovisel --no-sync -E UTF8 \
    >"$state/initdb.log" 2>&1
  "${as_owner[@]}" "$pgbin/pg_ctl" -D "$state/pg" -l "$state/pg/server.log" -w -t 30 \
    -o "-p $pg_port -k $state/pg -c listen_addresses=127.0.0.1 -c max_connections=400 -c shared_buffers=128MB" \
    start >/dev/null
  local db_url="postgresql://ovisel@127.0.0.1:$pg_port/postgres"

  # One development CA and certificate for every node and the balancer.
  local secret
  secret=$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')
  local processes=${OVISEL_NODE_PROCESSES:-1} threads=${OVISEL_NODE_THREADS:-0}
  read -r -a cpus <<<"${OVISEL_NODE_CPUS:-}"
  {
    echo "NODES=$nodes"
    echo "DB_URL=$db_url"
  } >"$state/cluster.env"
  local servers=""
  for i in $(seq 1 "$nodes"); do
    local dir="$state/node$i" address="127.0.0.$((10 + i))" port
    port=$(free_port)
    mkdir -p "$dir"
    if [ "$i" -gt 1 ]; then cp -p "$state/node1/ca.pem" "$state/node1/server.pem" "$state/node1/server.key" "$dir/"; fi
    cat >"$dir/ovisel-server.toml" <<TOML
[listen]
address = "$address"
port = $port
storage_port = 0
web_port = 0
threads = $threads
processes = $processes
trusted_proxies = ["$proxy_source"]
[db]
url = "$db_url"
[sms]
code_secret = "$secret"
[log]
level = "warning"
TOML
    local pin=()
    if [ -n "${cpus[$((i - 1))]:-}" ]; then pin=(taskset -c "${cpus[$((i - 1))]}"); fi
    "${pin[@]}" "$server_bin" --dev --data "$dir" >"$dir/server.log" 2>&1 &
    echo $! >"$dir/server.pid"
    echo "NODE${i}_PORT=$port" >>"$state/cluster.env"
    if [ "$i" -eq 1 ]; then
      # The first node makes the certificates the others and the balancer use.
      for _ in $(seq 1 100); do [ -f "$dir/server.key" ] && [ -f "$dir/ca.pem" ] && break; sleep 0.1; done
      cp -p "$dir/ca.pem" "$state/ca.pem"
      chmod 644 "$state/ca.pem"
    fi
    servers+="  server node$i $address:$port"$'\n'
  done
  cat "$state/node1/server.pem" "$state/node1/server.key" >"$state/haproxy.pem"
  chmod 600 "$state/haproxy.pem"

  local proxy_port
  proxy_port=$(free_port)
  cat >"$state/haproxy.cfg" <<CFG
global
  maxconn 8000
  nbthread ${OVISEL_PROXY_THREADS:-2}
  # The "intermediate" profile: TLS 1.2 with ECDHE and AEAD suites, TLS 1.3.
  ssl-default-bind-ciphers ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305
  ssl-default-bind-options ssl-min-ver TLSv1.2 no-tls-tickets
  ssl-default-server-options ssl-min-ver TLSv1.2
  # What HAProxy thinks of each node (show stat), for the fault scripts.
  stats socket $state/haproxy.sock mode 600 level admin

defaults
  mode http
  timeout connect 2s
  timeout client 30s
  timeout server 15s
  timeout http-keep-alive 30s
  option http-keep-alive
  # A request that could not reach a node (it died, or refused the connection) goes to another.
  retries 2
  option redispatch 1
  # The nodes take the client from the last X-Forwarded-For entry, written by this balancer.
  option forwardfor

frontend accounts
  bind $proxy_address:$proxy_port ssl crt $state/haproxy.pem alpn http/1.1
  # Only this balancer names the client: a field sent by the client itself is dropped.
  http-request del-header X-Forwarded-For
  default_backend nodes

backend nodes
  balance roundrobin
  # Which node answered, for the tests.
  http-response set-header X-Served-By %s
  # A node is in while its GET /health answers 200 (it can hash and reach the database).
  option httpchk GET /health
  http-check expect status 200
  # Re-encrypted to the nodes and verified against the development CA; from the one address
  # the nodes trust as a proxy.
  default-server ssl verify required ca-file $state/ca.pem check inter 500ms fall 2 rise 2 source $proxy_source
$servers
CFG
  local proxy_pin=()
  if [ -n "${OVISEL_PROXY_CPUS:-}" ]; then proxy_pin=(taskset -c "$OVISEL_PROXY_CPUS"); fi
  if ! "${proxy_pin[@]}" haproxy -f "$state/haproxy.cfg" -D -p "$state/haproxy.pid" >"$state/haproxy.log" 2>&1; then
    cat "$state/haproxy.log" >&2
    false
  fi
  local balancer="https://$proxy_address:$proxy_port"
  echo "BALANCER_URL=$balancer" >>"$state/cluster.env"
  echo "BALANCER_PORT=$proxy_port" >>"$state/cluster.env"

  # shellcheck disable=SC1091
  . "$state/cluster.env"
  for i in $(seq 1 "$nodes"); do
    local port_var="NODE${i}_PORT"
    if ! curl -sf --cacert "$state/ca.pem" --resolve "localhost:${!port_var}:127.0.0.$((10 + i))" \
        -o /dev/null "https://localhost:${!port_var}/health"; then
      for _ in $(seq 1 200); do
        curl -sf --cacert "$state/ca.pem" --resolve "localhost:${!port_var}:127.0.0.$((10 + i))" \
          -o /dev/null "https://localhost:${!port_var}/health" && break
        sleep 0.1
      done
    fi
  done
  # HAProxy marks the nodes up after two checks.
  sleep 1.2
  wait_healthy "$balancer" || { echo "cluster: the balancer does not answer" >&2; false; }
  trap - ERR
  echo "balancer: $balancer (connects to $proxy_address:$proxy_port)"
  echo "CA file: $state/ca.pem"
  for i in $(seq 1 "$nodes"); do
    echo "node$i: 127.0.0.$((10 + i)), outbox $state/node$i/sms-outbox.log, log $state/node$i/server.log"
  done
  echo "database: $db_url"
}

case "${1:-}" in
  up) [ $# -eq 2 ] || usage; up "$2" ;;
  down) down ;;
  status) status ;;
  *) usage ;;
esac
