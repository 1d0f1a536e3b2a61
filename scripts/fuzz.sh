#!/usr/bin/env bash
# Builds the request decoder's libFuzzer target with clang 14 (address and undefined-behaviour
# sanitizers) in its own build folder and runs it for 60 seconds (FUZZ_SECONDS to change).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
sanitize="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DOVISEL_FUZZ=ON -DOVISEL_BENCH=OFF \
    -DOVISEL_WITH_GUI=OFF -DOVISEL_WITH_UIPACK=OFF -DOVISEL_WITH_ASSETS=OFF -DOVISEL_WITH_SRC=OFF \
    -DOVISEL_WITH_DESKTOP=OFF -DOVISEL_WITH_UISHOT=OFF -DOVISEL_WITH_SERVER=OFF
fi
cmake --build "$build" --target fuzz_wire_decoder -j "$(nproc)"
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
# Seeds: a heartbeat and a code request body, masked with 90 (path byte, mask byte, body).
printf '\x04\x5a\xfb\x6b\xfb\x3e' > "$corpus/seed-heartbeat"
printf '\x00\x5a\xf1\x6b\x6a\x69\x62\x6a\x6a\x6a\x6a\x6a\x6a\x6a\x5b' > "$corpus/seed-code"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/bin/fuzz_wire_decoder" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$corpus"
