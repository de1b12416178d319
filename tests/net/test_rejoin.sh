#!/usr/bin/env bash
# A joined machine stopped (SIGSTOP) for 7 s in a battle, past the host's 5 s drop, and
# continued: it connects again, comes back into its own players, runs the ticks it missed, and
# plays on; both machines confirm the same commands and shared digests for every tick, and its
# players act on its keys again.
source "$(dirname "$0")/lib.sh"
TICKS=${TICKS:-1500}

for mode in rollback lockstep; do
    window=8
    [ "$mode" = lockstep ] && window=0
    changing_host_script "$WORK/$mode.replay" "$TICKS" 16 65
    for n in $(seq 40); do changing_keys 72 74; done >"$WORK/$mode-join.replay"
    printf 'run 1000000\n' >>"$WORK/$mode-join.replay"
    host "${mode}_host" "$WORK/$mode.replay" --peers 2 --players 1 --rollback "$window" \
        --realtime --journal "$WORK/${mode}_host.journal"
    join "${mode}_joiner" "$WORK/$mode-join.replay" "$HOST_PORT" --players 2 \
        --rollback "$window" --realtime --journal "$WORK/${mode}_joiner.journal"
    wait_journal "${mode}_host" 300
    pid=$(eval echo "\$${mode}_joiner_PID")
    # The replay runner under `timeout`: stop the game itself.
    game=$(pgrep -P "$pid" || echo "$pid")
    kill -STOP "$game"
    sleep 7
    kill -CONT "$game"
    finish "${mode}_host"
    finish "${mode}_joiner"
    grep -q "dropped\|Lost the host" "$WORK/${mode}_joiner.err" &&
        fail "$mode: the joiner did not come back: $(tail -2 "$WORK/${mode}_joiner.err")"
    same_confirmed "${mode}_host" "${mode}_joiner" "$TICKS"
    # Every tick of the battle is in the joiner's journal: those it missed too, run on return.
    # (awk alone: a `head` closing a pipe early would end the script under pipefail.)
    gaps=$(awk '/^battle frame /{if (seen && $3 != last + 1) gaps++; last = $3; seen = 1} END {print gaps + 0}' \
        "$WORK/${mode}_joiner.journal")
    [ "$gaps" = 0 ] || fail "$mode: the joiner's journal has $gaps gaps"
    # Its player went empty while it was away, and acts on its keys again after.
    empty=$(awk '/^battle frame /{n++; if (n > 300 && n <= 900 && $6 == 0) e++} END {print e + 0}' \
        "$WORK/${mode}_host.journal")
    acting=$(awk '/^battle frame /{a[n++] = $6} END {for (i = n - 300; i < n; i++) if (a[i] != 0) c++; print c + 0}' \
        "$WORK/${mode}_host.journal")
    [ "$empty" -gt 240 ] || fail "$mode: player 2 was empty for only $empty ticks"
    [ "$acting" -gt 30 ] || fail "$mode: player 2 acted on only $acting of the last 300 ticks"
    echo "$mode: the joiner came back, player 2 empty for $empty ticks, then acting on $acting of the last 300"
done
echo "PASS: a joiner stopped past its drop came back into its players, twice"
