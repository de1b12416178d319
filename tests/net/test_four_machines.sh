#!/usr/bin/env bash
# Four machines, one player each, every joined machine behind its own lossy, late relay: all
# four play the same battle tick for tick and hear the same shots.
source "$(dirname "$0")/lib.sh"
TICKS=${TICKS:-900}

host_script "$WORK/host.replay" "$TICKS"
join_script "$WORK/join.replay"
host host "$WORK/host.replay" --peers 4 --players 1
for n in 2 3 4; do
    relay "relay$n" "$HOST_PORT" "$n"
    join "joiner$n" "$WORK/join.replay" "$RELAY_PORT" --players "$n"
done
finish host
for n in 2 3 4; do finish "joiner$n"; done

for n in 2 3 4; do same_battles host "joiner$n" "$TICKS"; done
[ "$(cue_count host GunShot)" -gt 20 ] || fail "too few shots heard"
for name in host joiner2 joiner3 joiner4; do echo "$name: $(figures $name)"; done
echo "PASS: four machines played $TICKS ticks alike"
