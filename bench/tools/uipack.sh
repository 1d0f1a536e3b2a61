#!/usr/bin/env bash
# Times uipack over every package of the repository (validation, resource zips, bindings), each
# run into an empty folder so every file is written. Target: at most 10 s.
#   bench/tools/uipack.sh [BUILD_DIR]     (default: build-release, made with the release preset)
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$repo/build-release}"
if [ ! -x "$build/bin/uipack" ] || [ ! -x "$build/bin/artgen" ]; then
  cmake --build "$build" --target ovisel_uipack ovisel_artgen >/dev/null
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/artgen" "$work/art"
runs=5
times=()
for i in $(seq "$runs"); do
  rm -rf "$work/out"
  start=$(date +%s.%N)
  "$build/bin/uipack" --source "$repo/assets/ui" --art "$work/art" --out "$work/out/UI" \
    --bindings "$work/out/generated/ui" --root "$repo" >/dev/null
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc -l)")
done
packages=$(find "$repo/assets/ui" -mindepth 2 -maxdepth 2 -name package.json | wc -l)
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
printf 'bench_uipack: %d packages, %d runs, median %.3f s (target <= 10 s)\n' \
  "$packages" "$runs" "$median"
