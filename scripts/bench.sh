#!/usr/bin/env bash
# Runs every benchmark program of a release build and prints its figures.
set -uo pipefail
build=${1:-build-release}
cd "$(dirname "$0")/.."
status=0
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 || status=1
done
if [ -x "$build/bin/observer_bench" ]; then
  echo "== observer_bench"
  "$build/bin/observer_bench" --plot "$build/observer.png" || status=1
fi
for s in bench/*.sh bench/*/*.sh; do
  [ -f "$s" ] || continue
  echo "== $s"
  bash "$s" "$build" || status=1
done
exit $status
