#!/usr/bin/env bash
# spacebattle --find on the loopback: two headless hosts on two ports, both answering on one
# discovery port, are both listed and the finder exits 0; with nobody on a discovery port it
# exits 1 within 3 s. Every query goes to 127.255.255.255 or 127.0.0.1, never further.
source "$(dirname "$0")/lib.sh"
GAME=${SPACEBATTLE:-$(dirname "$REPLAY")/spacebattle}
[ -x "$GAME" ] || fail "no $GAME"

# A discovery port of this test's own, so that hosts of tests beside it do not answer.
DISCOVERY=$((20000 + RANDOM % 20000))
printf 'run 1000000\n' >"$WORK/idle.replay"
host alpha "$WORK/idle.replay" --realtime --name alpha --discovery-port "$DISCOVERY"
ALPHA_PORT=$HOST_PORT
host beta "$WORK/idle.replay" --realtime --name beta-2 --players 2 --discovery-port "$DISCOVERY"
BETA_PORT=$HOST_PORT

status=0
timeout 10 "$GAME" --find "127.255.255.255:$DISCOVERY" >"$WORK/find.out" 2>"$WORK/find.err" || status=$?
cat "$WORK/find.out"
[ "$status" = 0 ] || fail "--find ended with $status: $(cat "$WORK/find.err")"
grep -qx "127.0.0.1:$ALPHA_PORT alpha 1,3 2,4 menu [^ ]*" "$WORK/find.out" || fail "alpha not listed"
grep -qx "127.0.0.1:$BETA_PORT beta-2 2 1,3,4 menu [^ ]*" "$WORK/find.out" || fail "beta not listed"
[ "$(wc -l <"$WORK/find.out")" = 2 ] || fail "not two lines"

# Nobody answers on the port after the hosts' own.
kill "$alpha_PID" "$beta_PID" 2>/dev/null || true
wait "$alpha_PID" "$beta_PID" 2>/dev/null || true
status=0
start=$(date +%s%N)
timeout 10 "$GAME" --find "127.0.0.1:$DISCOVERY" >"$WORK/none.out" 2>"$WORK/none.err" || status=$?
took=$((($(date +%s%N) - start) / 1000000))
[ "$status" = 1 ] || fail "--find with nobody there ended with $status"
[ ! -s "$WORK/none.out" ] || fail "--find with nobody there printed $(cat "$WORK/none.out")"
grep -q "no session answered" "$WORK/none.err" || fail "no reason given: $(cat "$WORK/none.err")"
[ "$took" -lt 3000 ] || fail "--find with nobody there took $took ms"
echo "PASS: both hosts found; nobody there: status 1 after $took ms"
