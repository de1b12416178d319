#!/usr/bin/env bash
# Rollback sessions through lossy, late links, many seeds: for each seed, MACHINES machines
# (each joiner behind its own relay that loses DROP of the datagrams and delays the rest by
# DELAY ms each way, seeded) run ahead on guesses at 60 ticks a second while their players
# press and let go of keys; every pair must confirm the same ticks. Runs JOBS seeds at once and
# reports how many played alike, with the figures of the rollbacks.
#
#   scripts/net-rollback.sh [FIRST_SEED [LAST_SEED [MACHINES [TICKS [DROP [DELAY]]]]]]
#   (default 1 50 2 360 0.10 100-100; builds in $BUILD)
set -euo pipefail
cd "$(dirname "$0")/.."
FIRST=${1:-1}
LAST=${2:-50}
MACHINES=${3:-2}
TICKS=${4:-360}
DROP=${5:-0.10}
DELAY=${6:-100-100}
JOBS=${JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target spacebattle-replay udp-relay >/dev/null
export SPACEBATTLE_REPLAY=$PWD/$BUILD/spacebattle-replay UDP_RELAY=$PWD/$BUILD/tests/udp-relay
export LIMIT=${LIMIT:-120} TICKS MACHINES DROP DELAY
LOGS=$(mktemp -d /tmp/net-rollback.XXXXXX)
export LOGS

one() {
    local seed=$1
    if (source tests/net/lib.sh &&
        rollback_session "seed$seed" "$seed" "$TICKS" "$MACHINES" --drop "$DROP" --delay "$DELAY" &&
        for m in "seed${seed}_host" $(seq 2 "$MACHINES" | sed "s/^/seed${seed}_joiner/"); do
            echo "figures $(figure "$m" rollbacks) $(figure "$m" ticks_run_again)" \
                "$(figure "$m" deepest_rollback) $(figure "$m" seconds)" \
                "$(figure "$m" press_to_tick_mean) $(figure "$m" battle_ticks)" \
                "$(figure "$m" cpu_us_per_frame)"
        done) >"$LOGS/seed$seed.log" 2>&1; then
        echo "pass $seed"
    else
        echo "fail $seed"
    fi
}
export -f one
start=$(date +%s)
seq "$FIRST" "$LAST" | xargs -P "$JOBS" -I{} bash -c 'one {}' >"$LOGS/results"
passed=$(grep -c '^pass' "$LOGS/results" || true)
total=$((LAST - FIRST + 1))
# Per machine: rollbacks, ticks run again, deepest, seconds, press to tick, battle ticks and
# CPU per frame.
cat "$LOGS"/seed*.log | awk '/^figures/ {r += $2; t += $3; if ($4 > d) d = $4; s += $5; p += $6; b += $7; c += $8; n++}
    END { if (n) printf "rollbacks %.1f a second per machine, mean depth %.2f ticks, deepest %d; press to its own ship %.2f ticks; %.1f battle ticks a second (the start and the end included); CPU %.0f us a frame\n", r / s, (r ? t / r : 0), d, p / n, b / s, c / n }'
echo "$passed of $total sessions of $MACHINES machines confirmed $TICKS ticks alike, losing $DROP" \
    "and delaying $DELAY ms each way ($(($(date +%s) - start)) s)"
if [ "$passed" != "$total" ]; then
    echo "failed seeds: $(grep '^fail' "$LOGS/results" | cut -d' ' -f2 | tr '\n' ' ')(logs in $LOGS)"
    exit 1
fi
rm -rf "$LOGS"
