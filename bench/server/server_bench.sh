#!/usr/bin/env bash
# wrk benchmarks of ovisel-server on loopback (run by `make bench` with the release build):
#   1. heartbeats over keep-alive TLS, 64 connections, server on 1, 2 and all cores;
#   2. nginx answering a static 200 over TLS on the same cores, for the ratio;
#   3. several processes sharing the port with SO_REUSEPORT (--processes);
#   4. heartbeat latency while 50 connections log in at once;
#   5. resident memory with 100,000 sessions stored (every process of the server: workers and
#      hashing children), after each heartbeat run;
#   6. on PostgreSQL, one node and two nodes behind HAProxy (scripts/cluster.sh), when PostgreSQL
#      and haproxy are installed.
# Every run starts from freshly seeded sessions (seen just now, so none is due for a refresh).
# A row that reports a ratio never shares cores between wrk and what it measures.
# Figures only: the script never fails a build. BENCH_SECONDS sets each run's length. nginx's
# replies are its own "ok", so its not-ok count is every reply and means nothing.
set -uo pipefail
build=${1:-build-release}
cd "$(dirname "$0")/../.."
server_bin="$build/bin/ovisel-server"
seed_bin="$build/bin/server_bench_seed"
seconds=${BENCH_SECONDS:-10}
cores=$(nproc)
if ! command -v wrk >/dev/null || [ ! -x "$server_bin" ] || [ ! -x "$seed_bin" ]; then
  echo "server_bench: needs wrk, $server_bin and $seed_bin; skipped"
  exit 0
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ovisel-server-bench.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

free_port() {
  local p
  for _ in $(seq 1 100); do
    p=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return; fi
  done
}

data="$tmp/data"
mkdir -p "$data"
seed() {  # [postgresql URL]
  rm -f "$data"/accounts.db*
  "$seed_bin" "$data" 100000 200 "$(date +%s)" ${1:+"$1"} >/dev/null
}
# Resident size of a process and every process below it, in MB.
descendants() { local c; for c in $(pgrep -P "$1"); do echo "$c"; descendants "$c"; done; }
rss_all() {
  local total=0 p kb
  for p in "$1" $(descendants "$1"); do
    kb=$(awk '/VmRSS/ {print $2}' "/proc/$p/status" 2>/dev/null)
    total=$((total + ${kb:-0}))
  done
  echo $((total / 1024))
}
seed
port=$(free_port); storage_port=$(free_port); web_port=$(free_port)
cat > "$data/ovisel-server.toml" <<TOML
[listen]
address = "127.0.0.1"
port = $port
storage_port = $storage_port
web_port = $web_port
trusted_proxies = ["127.0.0.1"]
[log]
level = "error"
TOML

# CPU sets: the server (or nginx) gets the first n cores, wrk the rest when there are enough.
server_cpus() { echo "0-$(($1 - 1))"; }
wrk_cpus() {
  if [ "$1" -lt "$cores" ]; then echo "$1-$((cores - 1))"; else echo "0-$((cores - 1))"; fi
}
shares_cores() { [ "$1" -ge "$cores" ]; }
wrk_threads() {
  local free=$((cores - $1)); [ "$free" -lt 2 ] && free=2; [ "$free" -gt 8 ] && free=8; echo "$free"
}

start_server() {  # threads cpus [processes]
  taskset -c "$2" "$server_bin" --dev --data "$data" --threads "$1" --processes "${3:-1}" \
    >"$tmp/server.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then sleep 0.2; return; fi
    sleep 0.1
  done
  echo "server_bench: the server did not start"; cat "$tmp/server.log"; exit 0
}
stop_servers() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  pids=()
}

heartbeats() {  # label cores [port]
  local out
  out=$(taskset -c "$(wrk_cpus "$2")" wrk -t"$(wrk_threads "$2")" -c64 -d"${seconds}s" --latency \
    -s bench/server/heartbeat.lua "https://127.0.0.1:${3:-$port}/" -- "$data/heartbeats.txt")
  local rps p99 bad
  rps=$(echo "$out" | awk '/^requests_per_s/ {print $2}')
  p99=$(echo "$out" | awk '/^p99_us/ {print $2}')
  bad=$(echo "$out" | awk '/^not_ok_replies/ {print $2}')
  printf '%-44s %9s req/s   p99 %6s ms   not-ok %s\n' "$1" "$rps" \
    "$(awk -v a="$p99" 'BEGIN { printf "%.2f", a / 1000 }')" "$bad"
  last_rps=$rps
}

echo "machine: $cores cores ($(uname -m)), each run ${seconds}s, wrk -c64"
"$build/bin/ovisel-server" --dev --data "$data" --port 1 >/dev/null 2>&1 &  # makes the certificates
sleep 0.5; kill "$!" 2>/dev/null; wait "$!" 2>/dev/null

declare -A ours
for n in 1 2 4 8 "$cores"; do
  [ "$n" -gt "$cores" ] && continue
  seed
  start_server "$n" "$(server_cpus "$n")"
  label="heartbeat, 1 process x $n threads on $n cores"
  shares_cores "$n" && label="$label (wrk shares them)"
  heartbeats "$label" "$n"
  ours[$n]=$last_rps
  printf '  resident with 100000 sessions, every process of the server: %d MB\n' "$(rss_all "${pids[0]}")"
  stop_servers
done

if [ "$cores" -ge 4 ]; then
  seed
  start_server 1 "$(server_cpus 2)" 2
  heartbeats "heartbeat, 2 processes x 1 thread on 2 cores" 2
  ours[2p]=$last_rps
  stop_servers
  half=$((cores / 2))
  seed
  start_server 1 "$(server_cpus "$half")" "$half"
  heartbeats "heartbeat, $half processes x 1 thread on $half cores" "$half"
  stop_servers
fi

if command -v nginx >/dev/null; then
  nginx_port=$(free_port)
  mkdir -p "$tmp/nginx"
  user_line=""; [ "$(id -u)" -eq 0 ] && user_line="user root;"
  for n in 2; do
    cat > "$tmp/nginx/nginx.conf" <<NGINX
$user_line
worker_processes $n;
pid $tmp/nginx/nginx.pid;
error_log $tmp/nginx/error.log error;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $tmp/nginx/body;
  proxy_temp_path $tmp/nginx/proxy;
  fastcgi_temp_path $tmp/nginx/fastcgi;
  uwsgi_temp_path $tmp/nginx/uwsgi;
  scgi_temp_path $tmp/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port ssl;
    ssl_certificate $data/server.pem;
    ssl_certificate_key $data/server.key;
    ssl_protocols TLSv1.2 TLSv1.3;
    keepalive_requests 100000000;
    keepalive_timeout 60s;
    location / { return 200 "ok"; }
  }
}
NGINX
    taskset -c "$(server_cpus "$n")" nginx -p "$tmp/nginx" -c "$tmp/nginx/nginx.conf" -g "daemon off;" &
    pids+=($!)
    sleep 0.5
    heartbeats "nginx static 200 over TLS on $n cores" "$n" "$nginx_port"
    printf '%-44s %9s\n' "ratio ovisel-server / nginx on $n cores" \
      "$(awk -v a="${ours[$n]}" -v b="$last_rps" 'BEGIN { printf "%.2f", a / b }')"
    if [ "$n" = 2 ] && [ -n "${ours[2p]:-}" ]; then
      printf '%-44s %9s\n' "ratio 2 processes / nginx on 2 cores" \
        "$(awk -v a="${ours[2p]}" -v b="$last_rps" 'BEGIN { printf "%.2f", a / b }')"
    fi
    stop_servers
  done
else
  echo "nginx not installed: no ratio"
fi

# Logins at once: 50 connections logging in while 64 others send heartbeats, the server on 2
# cores (its hashing threads follow its CPU affinity).
n=2
seed
start_server "$n" "$(server_cpus "$n")"
taskset -c "$(wrk_cpus "$n")" wrk -t4 -c50 -d"$((seconds + 2))s" --latency -s bench/server/login.lua \
  "https://127.0.0.1:$port/" -- "$data/logins.txt" >"$tmp/login.out" &
login_wrk=$!
sleep 1
heartbeats "heartbeat during 50 concurrent logins" "$n"
wait "$login_wrk"
grep -E "^(login_|logins_|not_ok)" "$tmp/login.out" | sed 's/^/  logins: /'
printf '  resident after the logins, every process of the server: %d MB\n' "$(rss_all "${pids[0]}")"
stop_servers

# PostgreSQL: one node on 2 cores, then two nodes of 2 cores each behind HAProxy (2 cores).
if command -v haproxy >/dev/null && [ -x /usr/lib/postgresql/15/bin/pg_ctl ] && [ "$cores" -ge 10 ]; then
  chmod 755 "$tmp"  # PostgreSQL runs as its own user when this script runs as root
  export OVISEL_CLUSTER_DIR="$tmp/cluster" OVISEL_SERVER_BIN="$server_bin"
  export OVISEL_NODE_CPUS="0-1 2-3" OVISEL_NODE_THREADS=2 OVISEL_PROXY_CPUS="4-5" OVISEL_PROXY_THREADS=2
  if bash scripts/cluster.sh up 2 >"$tmp/cluster.log" 2>&1; then
    # shellcheck disable=SC1091
    . "$tmp/cluster/cluster.env"
    "$seed_bin" "$data" 100000 200 "$(date +%s)" "$DB_URL" >/dev/null
    # One node alone, on the cores of node 1 (stopped for the row).
    kill -TERM "$(cat "$tmp/cluster/node1/server.pid")"; sleep 1
    taskset -c 0-1 "$server_bin" --dev --data "$data" --threads 2 --db "$DB_URL" >"$tmp/server.log" 2>&1 &
    pids+=($!)
    sleep 1
    wrk_on() { taskset -c "6-$((cores - 1))" wrk -t"$(( cores - 6 > 8 ? 8 : cores - 6 ))" -c64 -d"${seconds}s" --latency \
      -s bench/server/heartbeat.lua "$1" -- "$data/heartbeats.txt"; }
    out=$(wrk_on "https://127.0.0.1:$port/")
    one=$(echo "$out" | awk '/^requests_per_s/ {print $2}')
    printf '%-44s %9s req/s   p99 %6s ms   not-ok %s\n' "PostgreSQL, 1 node x 2 threads on 2 cores" "$one" \
      "$(echo "$out" | awk '/^p99_us/ {printf "%.2f", $2 / 1000}')" "$(echo "$out" | awk '/^not_ok_replies/ {print $2}')"
    printf '  resident, every process of the node: %d MB\n' "$(rss_all "${pids[0]}")"
    stop_servers
    # Node 1 back, then both behind the balancer.
    taskset -c 0-1 "$server_bin" --dev --data "$tmp/cluster/node1" >"$tmp/cluster/node1/server.log" 2>&1 &
    echo $! >"$tmp/cluster/node1/server.pid"
    sleep 2
    out=$(wrk_on "https://127.0.0.1:$BALANCER_PORT/")
    two=$(echo "$out" | awk '/^requests_per_s/ {print $2}')
    printf '%-44s %9s req/s   p99 %6s ms   not-ok %s\n' "HAProxy (2 cores) + 2 nodes x 2 cores" "$two" \
      "$(echo "$out" | awk '/^p99_us/ {printf "%.2f", $2 / 1000}')" "$(echo "$out" | awk '/^not_ok_replies/ {print $2}')"
    printf '%-44s %9s\n' "ratio 2 nodes behind HAProxy / 1 node" "$(awk -v a="$two" -v b="$one" 'BEGIN { printf "%.2f", a / b }')"
  else
    echo "PostgreSQL rows skipped: the cluster did not start"; cat "$tmp/cluster.log"
  fi
  bash scripts/cluster.sh down >/dev/null
fi
exit 0
