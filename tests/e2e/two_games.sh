# shellcheck shell=bash disable=SC2034  # the colours are for the tests that source this
# Two real games on two X screens in one network session on 127.0.0.1, the joined one behind
# a relay: sourced after lib.sh by the tests that play them.
# start_two_games RELAY_ARGS...: the host on a free port and the joiner through a relay with
# those arguments, each recording (host.replay, joiner.replay) and waiting in its menu; then
# `use host` or `use joiner` points the helpers at one.

RELAY=${UDP_RELAY:-$(dirname "$SPACEBATTLE")/tests/udp-relay}
[ -x "$RELAY" ] || e2e_fail "no $RELAY"
SILVER=(192 192 192)
BLACK=(0 0 0)
BLUE=(0 28 255)

declare -A GAME_OF XVFB_OF DISPLAY_OF
RELAY_PID=""
keep() {
    GAME_OF[$1]=$GAME_PID XVFB_OF[$1]=$XVFB_PID DISPLAY_OF[$1]=$DISPLAY
    GAME_PID="" XVFB_PID=""
}
use() { GAME_PID=${GAME_OF[$1]} XVFB_PID=${XVFB_OF[$1]} DISPLAY=${DISPLAY_OF[$1]}; }
two_games_cleanup() {
    local status=$?
    # A relay a test stopped (SIGSTOP) must go on before it can end.
    [ -z "$RELAY_PID" ] || { kill -CONT "$RELAY_PID"; kill "$RELAY_PID"; } 2>/dev/null || true
    local name
    for name in "${!GAME_OF[@]}"; do
        use "$name"
        e2e_stop_xvfb
    done
    # e2e_cleanup ends the script with the status it finds in $?.
    if (exit "$status"); then e2e_cleanup; else e2e_cleanup; fi
}
trap two_games_cleanup EXIT

# start_relay TO_PORT ARGS...: a relay on a free port; sets RELAY_PID, RELAY_PORT.
start_relay() {
    local to=$1
    shift
    "$RELAY" --to "$to" --listen 0 --seconds 250 "$@" >"$E2E_TMP/relay.out" 2>&1 &
    RELAY_PID=$!
    RELAY_PORT=""
    for _ in $(seq 50); do
        RELAY_PORT=$(head -1 "$E2E_TMP/relay.out" 2>/dev/null || true)
        [ -n "$RELAY_PORT" ] && return
        sleep 0.1
    done
    e2e_fail "the relay did not start"
}

read -r start_x start_y <<<"$(e2e_button_fill Start)"
wait_menu() { e2e_wait_rgb "$start_x" "$start_y" "${SILVER[@]}" "$1" >/dev/null; }

# GAME_OPTIONS: more options for both games (e.g. `--rollback 0`).
start_two_games() {
    # A free port for the host: the one the system gave a relay, once the relay is gone.
    start_relay 9 --drop 0 --delay 0-0
    local port=$RELAY_PORT
    kill "$RELAY_PID"
    wait "$RELAY_PID" 2>/dev/null || true

    e2e_start_xvfb 800x600x16
    # shellcheck disable=SC2086
    e2e_start_game --host "$port" --record "$E2E_TMP/host.replay" ${GAME_OPTIONS:-}
    e2e_move 600 500
    wait_menu host-menu
    keep host

    start_relay "$port" "$@"

    e2e_start_xvfb 800x600x16
    # shellcheck disable=SC2086
    e2e_start_game --join "127.0.0.1:$RELAY_PORT" --record "$E2E_TMP/joiner.replay" ${GAME_OPTIONS:-}
    e2e_move 600 500
    wait_menu joiner-menu
    keep joiner
}

# replays_into_live_digests NAME [LIVE]: NAME's recording, played by $REPLAY (spacebattle-replay)
# alone, runs the battle ticks the live games ran (LIVE, by default $E2E_TMP/host.live, "FRAME
# DIGEST" a tick) to the same shared digests, and says so.
replays_into_live_digests() {
    local name=$1 live=${2:-$E2E_TMP/host.live} ticks
    ticks=$(wc -l <"$live")
    # shellcheck disable=SC2153  # REPLAY is set by the tests that replay
    "$REPLAY" "$E2E_TMP/$name.replay" --state "$E2E_TMP/$name.state" 2>"$E2E_TMP/$name-replay.err" ||
        e2e_fail "the $name's recording does not replay: $(cat "$E2E_TMP/$name-replay.err")"
    jq -r 'select(.shared) | ((.caughtUp // [])[]), "\(.frameCount) \(.shared)"' "$E2E_TMP/$name.state" \
        >"$E2E_TMP/$name.replayed"
    cmp -s "$E2E_TMP/$name.replayed" "$live" ||
        e2e_fail "the $name's replay parts from the live battle ticks: $(diff "$E2E_TMP/$name.replayed" "$live" | head -3)"
    grep -q "a session's recording: $ticks battle ticks, $ticks shared digests as recorded" \
        "$E2E_TMP/$name-replay.err" || e2e_fail "the $name's replay says: $(cat "$E2E_TMP/$name-replay.err")"
}
