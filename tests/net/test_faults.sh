#!/usr/bin/env bash
# Faults a session survives: a join to nowhere and a join for a taken player fail quickly with
# a clear message; a flood of garbage datagrams at the host changes nothing; a machine killed
# mid-battle is dropped after 5 s of silence and the others play on to the end, alike.
source "$(dirname "$0")/lib.sh"
TICKS=${TICKS:-900}

join_script "$WORK/join.replay"
host_script "$WORK/host.replay" "$TICKS"

# Nobody listens on the relay's port once it is gone: no answer, within the connect timeout.
start=$(date +%s)
status=0
timeout 30 "$REPLAY" "$WORK/join.replay" --join 127.0.0.1:9 2>"$WORK/nowhere.err" || status=$?
[ "$status" = 1 ] || fail "a join to nowhere ended with $status"
grep -q "No answer from 127.0.0.1:9" "$WORK/nowhere.err" || fail "no clear message: $(cat "$WORK/nowhere.err")"
# The wait is 10 s; a few more cover starting and stopping the program under the sanitizers.
took=$(($(date +%s) - start))
[ "$took" -le 14 ] || fail "a join to nowhere took $took s"

host host "$WORK/host.replay" --peers 3 --players 1 --realtime
join staying "$WORK/join.replay" "$HOST_PORT" --players 2 --realtime
join leaving "$WORK/join.replay" "$HOST_PORT" --players 3 --realtime

# Once the battle runs, both have joined; one more for player 2 is refused.
for n in $(seq 200); do
    grep -q gsBattle "$WORK/host.state" 2>/dev/null && break
    sleep 0.1
done
status=0
timeout 30 "$REPLAY" "$WORK/join.replay" --join "127.0.0.1:$HOST_PORT" --players 2 \
    2>"$WORK/taken.err" || status=$?
[ "$status" = 1 ] || fail "a join for a taken player ended with $status"
grep -q "taken" "$WORK/taken.err" || fail "no clear message: $(cat "$WORK/taken.err")"

# One machine dies mid-battle; then garbage at the host's port while the others play on.
sleep 1
# (the game itself, not the timeout that watches it)
kill -9 "$(pgrep -P "$leaving_PID")"
for n in $(seq 1000); do
    printf 'garbage %d %s' "$n" "$RANDOM$RANDOM" >/dev/udp/127.0.0.1/"$HOST_PORT" 2>/dev/null || true
done

finish host
finish staying
same_battles host staying "$TICKS"
played=$(battle leaving | wc -l)
[ "$played" -lt "$TICKS" ] || fail "the killed machine played to the end"
# From the drop on, player 3's ship gets no command: it coasts, never turning, never firing.
jq -e -s 'map(.sprites[] | select(.class == "TShipSprite" and .player == 3)) | .[-1].angle ==
    .[-200].angle' "$WORK/host.battle" >/dev/null || fail "player 3 still turns after the drop"
echo "host:    $(figures host)"
echo "staying: $(figures staying)"
echo "PASS: faults survived"
