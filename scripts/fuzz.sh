#!/usr/bin/env bash
# Builds the input fuzzers in build-fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for SECONDS (default 180). It starts from the
# committed seeds in fuzz/corpus/seeds and keeps what it finds in fuzz/corpus/found (not
# committed); a crash or broken rule is written to build-fuzz/findings/ and ends the run.
#
#   scripts/fuzz.sh [SECONDS] [extra libFuzzer flags...]
#   scripts/fuzz.sh --build-only          # just build the fuzzers
#   FUZZER=packet scripts/fuzz.sh [SECONDS] # the network packet decoder instead, over
#                                           # fuzz/corpus/packets, keeping finds in packets-found
#   FUZZER=discovery scripts/fuzz.sh [SECONDS] # the discovery datagrams, over fuzz/corpus/discovery
#   FUZZER=battle scripts/fuzz.sh [SECONDS]    # a battle as bytes, over fuzz/corpus/battles
#
# Replay a finding with build-fuzz/fuzz/replay_fuzzer FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DSPACEBATTLE_FUZZ=ON -DSPACEBATTLE_TESTS=OFF -DSPACEBATTLE_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target replay_fuzzer packet_fuzzer discovery_fuzzer \
    battle_state_fuzzer
[ "${1:-}" = "--build-only" ] && exit 0

seconds=${1:-180}
shift || true
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
fuzzer=replay_fuzzer found=fuzz/corpus/found seeds=fuzz/corpus/seeds
if [ "${FUZZER:-replay}" = packet ]; then
    fuzzer=packet_fuzzer found=fuzz/corpus/packets-found seeds=fuzz/corpus/packets
elif [ "${FUZZER:-replay}" = discovery ]; then
    fuzzer=discovery_fuzzer found=fuzz/corpus/discovery-found seeds=fuzz/corpus/discovery
elif [ "${FUZZER:-replay}" = battle ]; then
    fuzzer=battle_state_fuzzer found=fuzz/corpus/battles-found seeds=fuzz/corpus/battles
fi
mkdir -p "$found" build-fuzz/findings
exec build-fuzz/fuzz/$fuzzer -max_total_time="$seconds" -timeout=20 \
    -artifact_prefix=build-fuzz/findings/ "$@" "$found" "$seeds"
