#!/usr/bin/env bash
# Builds the game alone (no tests, benchmark or fuzzer, so neither GoogleTest nor Google
# Benchmark is needed) into build-play/ and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSPACEBATTLE_TESTS=OFF -DSPACEBATTLE_BENCHMARKS=OFF >/dev/null
cmake --build build-play -j"$(nproc)" --target spacebattle
exec build-play/spacebattle "$@"
