#!/usr/bin/env bash
# Runs every test of a build folder. Tests that need a PostgreSQL server get a throwaway cluster
# when pg_ctl is installed (scripts/with-postgres.sh exports OVISEL_TEST_PG_URL).
set -euo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}
cd "$(dirname "$0")/.."
if [ -x scripts/with-postgres.sh ]; then
  exec bash scripts/with-postgres.sh ctest --test-dir "$build" --output-on-failure -j "$jobs"
fi
exec ctest --test-dir "$build" --output-on-failure -j "$jobs"
