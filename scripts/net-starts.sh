#!/usr/bin/env bash
# Sessions through a lossy, late link all start: for each seed, a host and a joiner with no
# options, the joiner behind a relay that loses DROP of the datagrams and delays the rest by
# DELAY ms (seeded), the host clicking Start on its first tick with the joiner in; both must
# play TICKS battle ticks alike. Reports how many of the seeds started and agreed.
#
#   scripts/net-starts.sh [FIRST_SEED [LAST_SEED [TICKS [DROP [DELAY]]]]]
#   (default 1 50 120 0.10 50-150; builds in $BUILD)
set -euo pipefail
cd "$(dirname "$0")/.."
FIRST=${1:-1}
LAST=${2:-50}
TICKS=${3:-120}
DROP=${4:-0.10}
DELAY=${5:-50-150}
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target spacebattle-replay udp-relay >/dev/null
export SPACEBATTLE_REPLAY=$PWD/$BUILD/spacebattle-replay UDP_RELAY=$PWD/$BUILD/tests/udp-relay
export LIMIT=${LIMIT:-120}

passed=0
failed=()
start=$(date +%s)
for seed in $(seq "$FIRST" "$LAST"); do
    if (source tests/net/lib.sh &&
        session_through_relay "seed$seed" "$seed" "$TICKS" --drop "$DROP" --delay "$DELAY") \
        >"/tmp/net-starts-seed$seed.log" 2>&1; then
        passed=$((passed + 1))
        rm -f "/tmp/net-starts-seed$seed.log"
    else
        failed+=("$seed")
    fi
done
total=$((LAST - FIRST + 1))
echo "$passed of $total sessions started and agreed over $TICKS ticks, losing $DROP and delaying" \
    "$DELAY ms ($(($(date +%s) - start)) s)"
if [ "${#failed[@]}" -gt 0 ]; then
    echo "failed seeds: ${failed[*]} (logs in /tmp/net-starts-seedSEED.log)"
    exit 1
fi
