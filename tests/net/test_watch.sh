#!/usr/bin/env bash
# A watcher of a session between two headless machines at 60 ticks a second: it comes in during
# the battle, shows only ticks the host played exactly as the host played them, and goes after a
# while, and the players' rate and delay are those of the same session without a watcher.
source "$(dirname "$0")/lib.sh"
TICKS=${TICKS:-600}

# play NAME WITH_WATCHER: a host and a joiner in lockstep (so that what each shows is what every
# machine confirmed), the watcher joining once the host has played 120 battle ticks.
play() {
    local name=$1 watched=$2 n
    host_script "$WORK/$name.replay" "$TICKS"
    join_script "$WORK/$name-join.replay"
    host "${name}_host" "$WORK/$name.replay" --peers 2 --rollback 0 --realtime
    join "${name}_joiner" "$WORK/$name-join.replay" "$HOST_PORT" --rollback 0 --realtime
    if [ "$watched" = 1 ]; then
        for n in $(seq 200); do
            [ "$(battle "${name}_host" 2>/dev/null | wc -l)" -ge 120 ] && break
            sleep 0.05
        done
        printf 'run 240\n' >"$WORK/$name-watch.replay"
        timeout "$LIMIT" "$REPLAY" "$WORK/$name-watch.replay" --watch "127.0.0.1:$HOST_PORT" \
            --realtime --state "$WORK/${name}_watcher.state" \
            >"$WORK/${name}_watcher.out" 2>"$WORK/${name}_watcher.err" || true
    fi
    finish "${name}_host"
    finish "${name}_joiner"
}

play alone 0
play watched 1
same_battles watched_host watched_joiner "$TICKS"

# The watcher showed battle ticks, from the middle of the battle, each one the host's own.
# (A period that enters a battle ends on its state before any tick: frame count 0.)
battle watched_watcher | jq -c 'select(.frameCount > 0) | del(.cues, .closed)' >"$WORK/watcher.shown"
battle watched_host | jq -c 'del(.cues, .closed)' >"$WORK/host.shown"
shown=$(wc -l <"$WORK/watcher.shown")
[ "$shown" -ge 150 ] || fail "the watcher showed $shown battle ticks"
first=$(head -1 "$WORK/watcher.shown" | jq .frameCount)
[ "$first" -ge 100 ] || fail "the watcher's first tick shown is $first: not mid-battle"
strays=$(grep -cvxFf "$WORK/host.shown" "$WORK/watcher.shown" || true)
[ "$strays" = 0 ] || fail "$strays ticks the watcher showed are not the host's"
grep -q "Watching" "$WORK/watched_watcher.err" && fail "the watcher complained: $(cat "$WORK/watched_watcher.err")"

# The players' rate and delay, with a watcher coming and going and without.
rate() { figures "$1" | awk '{for (i = 1; i < NF; i++) {if ($i == "battle_ticks") t = $(i + 1); if ($i == "seconds") s = $(i + 1)}} END {printf "%.1f", t / s}'; }
for m in alone_host watched_host; do
    echo "$m: $(rate "$m") ticks a second over the session, input delay at most $(figure "$m" max_input_delay)"
done
[ "$(figure alone_host max_input_delay)" = "$(figure watched_host max_input_delay)" ] ||
    fail "the host's input delay changed with a watcher"
awk -v a="$(rate alone_host)" -v w="$(rate watched_host)" 'BEGIN {exit !(w >= a - 1.5)}' ||
    fail "the host ran at $(rate watched_host) ticks a second with a watcher, $(rate alone_host) without"
echo "PASS: a watcher came in mid-battle, showed $shown of the host's ticks from tick $first, and held nobody up"
