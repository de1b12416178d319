#!/usr/bin/env bash
# A long network session and the session's figures, on 127.0.0.1:
#  1. four machines (one player each) play TICKS battle ticks (default 100000) in lockstep at
#     the game's pace of 60 ticks a second, each joined machine behind a relay that loses 10%
#     and delays 50-150 ms (STRAIGHT=1: no relays); every machine's battle must match the
#     host's tick for tick;
#  2. the bytes each machine sends a second, the battle ticks run a second, the input delay;
#  3. the input delay the session settles on at 0, 50 and 150 ms round trip (two machines,
#     a relay delaying each way by half the round trip, nothing lost, at 60 ticks a second).
#
#   scripts/net-soak.sh [TICKS]    (builds spacebattle-replay and udp-relay in $BUILD, default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
TICKS=${1:-100000}
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target spacebattle-replay udp-relay >/dev/null
export SPACEBATTLE_REPLAY=$PWD/$BUILD/spacebattle-replay UDP_RELAY=$PWD/$BUILD/tests/udp-relay
export LIMIT=${LIMIT:-$((TICKS / 30 + 300))} # seconds: the battle runs at 60 ticks a second
source tests/net/lib.sh

# field NAME: the value of one field of a figures line on stdin
field() { awk -v name="$1" '{for (i = 1; i < NF; i++) if ($i == name) print $(i + 1)}'; }
summary() { # a figures line on stdin -> the figures that matter, per second
    awk '{for (i = 1; i < NF; i++) v[$i] = $(i + 1)
        printf "%.0f bytes sent a second (%.0f a battle tick), %.1f battle ticks a second, input delay %d (at most %d), digests matched %d, malformed %d, forged %d\n",
            v["sent_per_second"], v["bytes_sent"] / v["battle_ticks"], v["battle_ticks"] / v["seconds"],
            v["input_delay"], v["max_input_delay"], v["digests_matched"], v["malformed"], v["forged"]}'
}

if [ "${STRAIGHT:-0}" = 1 ]; then how="straight"; else how="each joined machine behind a lossy relay"; fi
echo "== four machines, $TICKS battle ticks at 60 a second, $how"
host_script "$WORK/host.replay" "$TICKS"
join_script "$WORK/join.replay"
start=$(date +%s)
host host "$WORK/host.replay" --peers 4 --players 1 --realtime
for n in 2 3 4; do
    port=$HOST_PORT
    if [ "${STRAIGHT:-0}" != 1 ]; then relay "relay$n" "$HOST_PORT" "$n"; port=$RELAY_PORT; fi
    join "joiner$n" "$WORK/join.replay" "$port" --players "$n" --realtime
done
finish host
for n in 2 3 4; do finish "joiner$n"; done
for n in 2 3 4; do same_battles host "joiner$n" "$TICKS"; done
echo "all four alike over $TICKS ticks, in $(($(date +%s) - start)) s"
for name in host joiner2 joiner3 joiner4; do
    echo "$name: $(figures $name)"
    echo "$name: $(figures $name | summary)"
done

echo "== input delay by round trip (two machines, 600 ticks at 60 a second)"
for rtt in 0 50 150; do
    host_script "$WORK/d$rtt.replay" 600
    host "d$rtt" "$WORK/d$rtt.replay" --peers 2 --realtime
    port=$HOST_PORT
    if [ "$rtt" != 0 ]; then
        half=$((rtt / 2))
        "$RELAY" --to "$HOST_PORT" --listen 0 --drop 0 --delay "$half-$half" --seconds 120 \
            >"$WORK/r$rtt.out" 2>/dev/null &
        PIDS+=($!)
        sleep 0.3
        port=$(head -1 "$WORK/r$rtt.out")
    fi
    join "j$rtt" "$WORK/join.replay" "$port" --realtime
    finish "d$rtt"
    finish "j$rtt"
    echo "round trip $rtt ms: input delay host $(figures d$rtt | field input_delay), joiner $(figures j$rtt | field input_delay) (target at most $((rtt * 60 / 2000 + 1)))"
done
