#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL cluster: a temporary folder, a free loopback port,
# OVISEL_TEST_PG_URL exported for the command, the cluster stopped and removed afterwards.
# Without Debian's pg_ctl the command simply runs (the PostgreSQL tests then skip).
set -uo pipefail
pgbin=${OVISEL_PG_BIN:-/usr/lib/postgresql/15/bin}
if [ ! -x "$pgbin/pg_ctl" ] || [ ! -x "$pgbin/initdb" ]; then
  exec "$@"
fi

# postgres refuses to run as root: the cluster then belongs to an unprivileged user.
as_owner=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id -u "$owner" >/dev/null 2>&1 || owner=nobody
  as_owner=(setpriv --reuid="$(id -u "$owner")" --regid="$(id -g "$owner")" --init-groups --)
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ovisel-pg.XXXXXX")
chmod 755 "$tmp"
[ "$owner" != "$(id -un)" ] && chown "$owner" "$tmp"

cleanup() {
  "${as_owner[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=""
for _ in $(seq 1 50); do
  candidate=$((20000 + RANDOM % 40000))
  if port_free "$candidate"; then port=$candidate; break; fi
done
if [ -z "$port" ]; then
  echo "with-postgres: no free port found; running without PostgreSQL" >&2
  "$@"
  exit $?
fi

if ! "${as_owner[@]}" "$pgbin/initdb" -D "$tmp/data" -A trust -U ovisel --no-sync -E UTF8 \
    >"$tmp/initdb.log" 2>&1; then
  echo "with-postgres: initdb failed; running without PostgreSQL" >&2
  cat "$tmp/initdb.log" >&2
  "$@"
  exit $?
fi
if ! "${as_owner[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -l "$tmp/server.log" -w -t 30 \
    -o "-p $port -k $tmp -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c max_connections=200" \
    start >/dev/null; then
  echo "with-postgres: the cluster did not start; running without PostgreSQL" >&2
  cat "$tmp/server.log" >&2
  "$@"
  exit $?
fi

export OVISEL_TEST_PG_URL="postgresql://ovisel@127.0.0.1:$port/postgres"
echo "with-postgres: PostgreSQL on port $port"
"$@"
exit $?
