#!/usr/bin/env bash
# Two machines with no player options, through a relay that loses 10% of the packets and
# delays the rest 50-150 ms: both play the same battle tick for tick, and every player's
# shots are heard on both.
source "$(dirname "$0")/lib.sh"
TICKS=${TICKS:-1200}

host_script "$WORK/host.replay" "$TICKS"
join_script "$WORK/join.replay"
host host "$WORK/host.replay" --peers 2
relay relay "$HOST_PORT" 1
join joiner "$WORK/join.replay" "$RELAY_PORT"
finish host
finish joiner

same_battles host joiner "$TICKS"
[ "$(cue_count host GunShot)" -gt 20 ] || fail "too few shots heard"
echo "host:   $(figures host)"
echo "joiner: $(figures joiner)"
echo "PASS: two machines played $TICKS ticks alike"
