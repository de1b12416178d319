#!/usr/bin/env bash
# What the host sends a battle tick with four machines on 127.0.0.1 (host and three joined
# machines, one player each), every player's keys changing every few ticks as in real play:
# each machine presses and lets go of its fire, thrust and turn keys on its own seeded pattern,
# at the game's pace of 60 ticks a second. Reports the host's bytes a battle tick: the
# session's packets (payload) and what ENet put on the wire around them.
#
#   scripts/net-payload.sh [TICKS [SEED]]   (default 600 1; builds in $BUILD, default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
TICKS=${1:-600}
SEED=${2:-1}
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target spacebattle-replay udp-relay >/dev/null
export SPACEBATTLE_REPLAY=$PWD/$BUILD/spacebattle-replay UDP_RELAY=$PWD/$BUILD/tests/udp-relay
export LIMIT=${LIMIT:-$((TICKS / 30 + 60))}
source tests/net/lib.sh

# Fire, faster, slower, turn left, turn right of players 1 to 4 (virtual-key codes).
KEYS="16 87 83 65 68 72 73 75 74 76 96 38 40 37 39 107 104 101 100 102"

# changing_keys SEED TICKS: every 2 to 6 ticks one of the keys flips, for TICKS ticks.
changing_keys() {
    awk -v seed="$1" -v ticks="$2" -v keys="$KEYS" 'BEGIN {
        srand(seed); n = split(keys, key, " ")
        for (t = 0; t < ticks; t += step) {
            k = key[1 + int(rand() * n)]
            print (down[k] ? "keyup " : "keydown ") k; down[k] = !down[k]
            step = 2 + int(rand() * 5); print "run " step
        }
    }'
}

{
    printf 'run 1\nmove 110 310\nmousedown left\nmouseup left\nrun 1\nmove 700 550\n'
    changing_keys "$SEED" "$TICKS"
    printf 'keydown 27\nrun 2\nkeyup 27\nrun 30\n'
} >"$WORK/host.replay"
host host "$WORK/host.replay" --peers 4 --players 1 --realtime
for n in 2 3 4; do
    { changing_keys "$((SEED * 10 + n))" 100000; echo "run 1000000"; } >"$WORK/join$n.replay"
    join "joiner$n" "$WORK/join$n.replay" "$HOST_PORT" --players "$n" --realtime
done
finish host
for n in 2 3 4; do finish "joiner$n"; done
for n in 2 3 4; do same_battles host "joiner$n" "$TICKS"; done
figures host
figures host | awk '{for (i = 1; i < NF; i++) v[$i] = $(i + 1)
    printf "host, four machines, keys changing every 2 to 6 ticks: %.1f payload bytes a battle tick, %.1f on the wire (ENet headers and acknowledgements included), over %d battle ticks\n",
        v["payload_sent"] / v["battle_ticks"], v["bytes_sent"] / v["battle_ticks"], v["battle_ticks"]}'
