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
# Figures only: the script never fails a build. BENCH_SECONDS sets each run's length; nginx's
# replies are its own "ok", so its not-ok count is every reply and means nothing.
# Cores: BENCH_CPUS lists the cores kept quiet for the benchmark, in order (default: all of
# them); the server or nginx takes the first n, wrk the quiet ones left. A row that needs more
# takes BENCH_SHARED_CPUS (cores other work may use, e.g. "8-14"; default none) and says so.
# BENCH_ROUNDS (default 1) repeats the server-against-nginx rows, alternating the two;
# BENCH_PROXY_CORES (default 2) gives HAProxy that many of the cores after the nodes' four.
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
spin=()  # busy loops of the logins rows
cleanup() {
  for p in "${pids[@]}" "${spin[@]}"; do kill "$p" 2>/dev/null; done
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

# CPU lists as one core per word ("0-3,8" -> "0 1 2 3 8").
expand() {
  local part out=() a b
  for part in ${1//,/ }; do
    if [[ "$part" == *-* ]]; then
      a=${part%-*}; b=${part#*-}
      for ((c = a; c <= b; c++)); do out+=("$c"); done
    elif [ -n "$part" ]; then out+=("$part"); fi
  done
  echo "${out[*]}"
}
join_cpus() { local IFS=,; echo "$*"; }
read -r -a quiet <<<"$(expand "${BENCH_CPUS:-0-$((cores - 1))}")"
read -r -a shared <<<"$(expand "${BENCH_SHARED_CPUS:-}")"
# plan n: sets srv (the server's cores), wrkc (wrk's), wrk_t (its threads) and where (how the
# row's cores were found: empty when all of them are quiet and none is shared with wrk).
plan() {
  local n=$1 nq=${#quiet[@]} ns=${#shared[@]}
  where=""
  if [ "$((n + 1))" -le "$nq" ]; then
    srv=$(join_cpus "${quiet[@]:0:n}"); wrkc=$(join_cpus "${quiet[@]:n}")
  elif [ "$n" -le "$nq" ] && [ "$ns" -ge 2 ]; then
    srv=$(join_cpus "${quiet[@]:0:n}"); wrkc=$(join_cpus "${shared[@]}")
    where="wrk on shared cores $wrkc"
  elif [ "$n" -le "$((nq + ns - 2))" ]; then
    local extra=$((n - nq))
    srv=$(join_cpus "${quiet[@]}" "${shared[@]:0:extra}"); wrkc=$(join_cpus "${shared[@]:extra}")
    where="$extra of its cores and wrk's shared with other work"
  else
    local all=("${quiet[@]}" "${shared[@]}")
    [ "$n" -gt "${#all[@]}" ] && n=${#all[@]}
    srv=$(join_cpus "${all[@]:0:n}"); wrkc=$(join_cpus "${all[@]}")
    where="wrk shares them"
  fi
  wrk_t=$(($(expand "$wrkc" | wc -w)))
  [ "$wrk_t" -lt 2 ] && wrk_t=2
  [ "$wrk_t" -gt 8 ] && wrk_t=8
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

# Busy and idle time of the listed cores, from /proc/stat, as "busy total" in clock ticks.
cpu_ticks() {
  local c busy=0 total=0 line
  for c in $(expand "$1"); do
    line=$(grep "^cpu$c " /proc/stat)
    read -r busy total < <(echo "$line" | awk -v b="$busy" -v t="$total" \
      '{ idle = $5 + $6; all = 0; for (i = 2; i <= 9; i++) all += $i; print b + all - idle, t + all }')
  done
  echo "$busy $total"
}
heartbeats() {  # label [port]: wrk on the planned cores
  local out before after
  before=$(cpu_ticks "$srv")
  out=$(taskset -c "$wrkc" wrk -t"$wrk_t" -c64 -d"${seconds}s" --latency \
    -s bench/server/heartbeat.lua "https://127.0.0.1:${2:-$port}/" -- "$data/heartbeats.txt")
  after=$(cpu_ticks "$srv")
  # How busy the measured cores were: below about 95 % the row is bound by wrk, not by them.
  busy_pct=$(awk -v a="$before" -v b="$after" 'BEGIN { split(a, x, " "); split(b, y, " ");
    if (y[2] > x[2]) printf "%.0f", 100 * (y[1] - x[1]) / (y[2] - x[2]); else print "?" }')
  local rps p99 bad
  rps=$(echo "$out" | awk '/^requests_per_s/ {print $2}')
  p99=$(echo "$out" | awk '/^p99_us/ {print $2}')
  bad=$(echo "$out" | awk '/^not_ok_replies/ {print $2}')
  printf '%-52s %9s req/s   p99 %6s ms   not-ok %s   its cores busy %s %%\n' "$1" "$rps" \
    "$(awk -v a="$p99" 'BEGIN { printf "%.2f", a / 1000 }')" "$bad" "$busy_pct"
  last_rps=$rps
  last_p99=$p99
}
label() {  # text: the row's label with its cores
  local l="$1 [cores $srv, wrk $wrkc]"
  [ -n "$where" ] && l="$l ($where)"
  echo "$l"
}

echo "machine: $(nproc --all) cores ($(uname -m)), each run ${seconds}s, wrk -c64;" \
  "quiet cores: $(join_cpus "${quiet[@]}"), shared: $(join_cpus "${shared[@]}")"
"$build/bin/ovisel-server" --dev --data "$data" --port 1 >/dev/null 2>&1 &  # makes the certificates
sleep 0.5; kill "$!" 2>/dev/null; wait "$!" 2>/dev/null

# Scale: one process of n threads on n cores.
for n in 1 2 4 8; do
  [ "$n" -gt $(( ${#quiet[@]} + ${#shared[@]} )) ] && continue
  plan "$n"
  seed
  start_server "$n" "$srv"
  heartbeats "$(label "heartbeat, 1 process x $n threads")"
  printf '  resident with 100000 sessions, every process of the server: %d MB\n' "$(rss_all "${pids[0]}")"
  stop_servers
done

# Against nginx: the same cores, the same wrk, one after the other in each round.
nginx_conf() {  # workers port
  mkdir -p "$tmp/nginx"
  local user_line=""; [ "$(id -u)" -eq 0 ] && user_line="user root;"
  cat > "$tmp/nginx/nginx.conf" <<NGINX
$user_line
worker_processes $1;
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
    listen 127.0.0.1:$2 ssl;
    ssl_certificate $data/server.pem;
    ssl_certificate_key $data/server.key;
    ssl_protocols TLSv1.2 TLSv1.3;
    keepalive_requests 100000000;
    keepalive_timeout 60s;
    location / { return 200 "ok"; }
  }
}
NGINX
}
rounds=${BENCH_ROUNDS:-1}
if command -v nginx >/dev/null; then
  nginx_port=$(free_port)
  for n in 1 2; do
    plan "$n"
    [ "$where" = "wrk shares them" ] && continue
    ratios=(); p99s=()
    for ((r = 1; r <= rounds; r++)); do
      seed
      start_server "$n" "$srv"
      heartbeats "$(label "heartbeat, $n threads")"
      a=$last_rps; ap=$last_p99
      stop_servers
      nginx_conf "$n" "$nginx_port"
      taskset -c "$srv" nginx -p "$tmp/nginx" -c "$tmp/nginx/nginx.conf" -g "daemon off;" &
      pids+=($!)
      sleep 0.5
      heartbeats "$(label "nginx return 200 over TLS, $n workers")" "$nginx_port"
      stop_servers
      ratios+=("$(awk -v a="$a" -v b="$last_rps" 'BEGIN { printf "%.2f", a / b }')")
      p99s+=("$(awk -v a="$ap" -v b="$last_p99" 'BEGIN { printf "%.2f", a / b }')")
    done
    printf '%-52s %s   (p99 ovisel-server / nginx: %s)\n' "ratio ovisel-server / nginx on $n cores" \
      "${ratios[*]}" "${p99s[*]}"
  done
else
  echo "nginx not installed: no ratio"
fi

# Several processes of one thread sharing the port (SO_REUSEPORT), on 2 cores.
plan 2
seed
start_server 1 "$srv" 2
heartbeats "$(label "heartbeat, 2 processes x 1 thread")"
stop_servers

# Logins at once: 50 connections logging in while 64 others send heartbeats, the server on 2
# cores (its hashing threads follow its CPU affinity). A login answered busy (the hashing queue
# is full) is tried again after a second, as a person would, or at once (a flood); hashing at
# the defaults (nice 10, giving up its core every half millisecond) or with hash_when_idle
# (SCHED_IDLE). The "busy cores" rows add four busy loops of normal priority on the server's
# cores (other work on the machine): logins must still progress.
login_row() {  # mode retry spinners
  local mode=$1 retry=$2 spinners=$3 k
  if [ "$mode" = idle ]; then
    sed -i 's/^\[listen\]$/[listen]\nhash_when_idle = true/' "$data/ovisel-server.toml"
  fi
  plan 2
  seed
  start_server 2 "$srv"
  for ((k = 0; k < spinners; k++)); do
    taskset -c "$srv" bash -c 'while :; do :; done' &
    spin+=($!)
  done
  taskset -c "$wrkc" wrk -t2 -c50 -d"$((seconds + 2))s" --timeout 30s --latency \
    -s bench/server/login.lua "https://127.0.0.1:$port/" -- "$data/logins.txt" "$retry" \
    >"$tmp/login.out" &
  login_wrk=$!
  sleep 1
  local what="hashing $mode, busy: again in ${retry} ms"
  [ "$spinners" -gt 0 ] && what="$what, $spinners busy loops on its cores"
  heartbeats "$(label "heartbeat during 50 logins ($what)")"
  wait "$login_wrk"
  grep -E "^(login_|logins_|replies_|busy_|not_ok)" "$tmp/login.out" | tr '\n' ' ' |
    sed 's/^/  logins: /'
  echo
  printf '  resident after the logins, every process of the server: %d MB' "$(rss_all "${pids[0]}")"
  sleep 3  # the hashing threads give their areas back after two idle seconds
  printf ', 3 s later: %d MB\n' "$(rss_all "${pids[0]}")"
  for k in "${spin[@]}"; do kill "$k"; wait "$k" 2>/dev/null; done
  spin=()
  stop_servers
  sed -i '/^hash_when_idle = true$/d' "$data/ovisel-server.toml"
}
login_row default 1000 0
login_row idle 1000 0
login_row idle 0 0
login_row default 1000 4
login_row idle 1000 4

# PostgreSQL: one node on 2 cores, then two nodes of 2 cores each behind HAProxy. PostgreSQL
# itself, and HAProxy with wrk in the second row, run on the cores left after the nodes' four.
rest=("${quiet[@]:4}" "${shared[@]}")
if command -v haproxy >/dev/null && [ -x /usr/lib/postgresql/15/bin/pg_ctl ] && [ "${#quiet[@]}" -ge 4 ] &&
  [ "${#rest[@]}" -ge 4 ]; then
  chmod 755 "$tmp"  # PostgreSQL runs as its own user when this script runs as root
  pc=${BENCH_PROXY_CORES:-2}  # HAProxy's cores (and threads)
  [ "$pc" -gt $((${#rest[@]} - 2)) ] && pc=$((${#rest[@]} - 2))
  proxy_cpus=$(join_cpus "${rest[@]:0:pc}"); wrk2_cpus=$(join_cpus "${rest[@]:pc}")
  wrk2_t=$((${#rest[@]} - pc > 8 ? 8 : ${#rest[@]} - pc))
  node1_cpus=$(join_cpus "${quiet[@]:0:2}"); node2_cpus=$(join_cpus "${quiet[@]:2:2}")
  export OVISEL_CLUSTER_DIR="$tmp/cluster" OVISEL_SERVER_BIN="$server_bin"
  export OVISEL_NODE_CPUS="$node1_cpus $node2_cpus" OVISEL_NODE_THREADS=2
  export OVISEL_PROXY_CPUS="$proxy_cpus" OVISEL_PROXY_THREADS=$pc
  db_cpus=$(taskset -pc $$ | sed 's/.*: //')
  pg_rows() {  # label url cpus threads
    local out
    out=$(taskset -c "$3" wrk -t"$4" -c64 -d"${seconds}s" --latency \
      -s bench/server/heartbeat.lua "$2" -- "$data/heartbeats.txt")
    last_rps=$(echo "$out" | awk '/^requests_per_s/ {print $2}')
    printf '%-52s %9s req/s   p99 %6s ms   not-ok %s\n' "$1" "$last_rps" \
      "$(echo "$out" | awk '/^p99_us/ {printf "%.2f", $2 / 1000}')" \
      "$(echo "$out" | awk '/^not_ok_replies/ {print $2}')"
  }
  # A port found free can be taken before HAProxy binds it (a client's ephemeral port): try again.
  cluster_up() {
    bash scripts/cluster.sh up 2 >"$tmp/cluster.log" 2>&1 && return 0
    bash scripts/cluster.sh down >/dev/null 2>&1
    bash scripts/cluster.sh up 2 >"$tmp/cluster.log" 2>&1
  }
  if cluster_up; then
    # shellcheck disable=SC1091
    . "$tmp/cluster/cluster.env"
    "$seed_bin" "$data" 100000 200 "$(date +%s)" "$DB_URL" >/dev/null
    # One node alone, on the cores of node 1 (stopped for the row).
    kill -TERM "$(cat "$tmp/cluster/node1/server.pid")"; sleep 1
    plan 2
    taskset -c "$srv" "$server_bin" --dev --data "$data" --threads 2 --db "$DB_URL" >"$tmp/server.log" 2>&1 &
    pids+=($!)
    sleep 1
    pg_rows "PostgreSQL, 1 node x 2 threads [cores $srv, wrk $wrkc, PostgreSQL $db_cpus]" \
      "https://127.0.0.1:$port/" "$wrkc" "$wrk_t"
    one=$last_rps
    printf '  resident, every process of the node: %d MB\n' "$(rss_all "${pids[0]}")"
    stop_servers
    # Node 1 back, then both behind the balancer, the sessions seen just now again.
    taskset -c "$node1_cpus" "$server_bin" --dev --data "$tmp/cluster/node1" >"$tmp/cluster/node1/server.log" 2>&1 &
    echo $! >"$tmp/cluster/node1/server.pid"
    if command -v psql >/dev/null; then
      psql -q "$DB_URL" -c "UPDATE sessions SET last_seen = $(date +%s)" >/dev/null
    fi
    sleep 2
    pg_rows "HAProxy + 2 nodes x 2 threads [nodes $node1_cpus and $node2_cpus, HAProxy $proxy_cpus, wrk $wrk2_cpus]" \
      "https://127.0.0.1:$BALANCER_PORT/" "$wrk2_cpus" "$wrk2_t"
    printf '%-52s %9s\n' "ratio 2 nodes behind HAProxy / 1 node" \
      "$(awk -v a="$last_rps" -v b="$one" 'BEGIN { printf "%.2f", a / b }')"
  else
    echo "PostgreSQL rows skipped: the cluster did not start"; cat "$tmp/cluster.log"
  fi
  bash scripts/cluster.sh down >/dev/null
fi
exit 0
