#!/usr/bin/env bash
# Every session starts, however the link treats the welcome: the host clicks Start as soon as
# the joiner is in, with the welcome held back 300 ms (so that what the host sends after it is
# there first) and 6.5 s (past the joiner's wait for an answer at all), then through lossy,
# late relays of several seeds (SEEDS), and of a few more (LOSSY_SEEDS) through a worse link.
source "$(dirname "$0")/lib.sh"
TICKS=${TICKS:-120}
SEEDS=${SEEDS:-"1 2 3 4 5"}
# Losing a quarter and delaying 20-300 ms: in 5 and 33 every acknowledgement of the host's
# answer to the joiner's first connect is lost, and the joiner must connect afresh; in 19 the
# host has the connection but acknowledges nothing for seconds, and the joiner must not.
LOSSY_SEEDS=${LOSSY_SEEDS:-"5 19 33"}

# Kind 2 is the welcome.
session_through_relay held 1 "$TICKS" --drop 0 --delay 0-0 --hold 2:300
# A welcome later than the joiner's wait for an answer at all: the host did answer, so the
# joiner waits on, and the host does not drop the machine that has not had its welcome yet.
session_through_relay heldlong 1 "$TICKS" --drop 0 --delay 0-0 --hold 2:6500
for seed in $SEEDS; do
    session_through_relay "seed$seed" "$seed" "$TICKS"
done
for seed in $LOSSY_SEEDS; do
    session_through_relay "lossy$seed" "$seed" "$TICKS" --drop 0.25 --delay 20-300
done
echo "PASS: every session started (welcome held back; seeds $SEEDS; losing 25%: $LOSSY_SEEDS)"
