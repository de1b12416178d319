#!/usr/bin/env bash
# Two real games on two X screens in one network session on 127.0.0.1: "Start" on the host
# opens the battle on both; player 1 fires and turns on the host, player 2 on the joined
# machine; both run the same battle. The joined machine talks to the host through a relay
# that loses nothing: stopping the relay (SIGSTOP) starves both of the other's commands, so
# each stops at the end of what it holds and shows that frame. Each game's recording names
# every battle frame it ran; where both stopped on the same frame, the two screens must be
# equal pixel for pixel. Afterwards the two recordings must name the same battle frames with
# the same commands and state digests, and Escape on the host brings both back to the menu.
# The games play in lockstep: running ahead on guesses, each would show a frame of its own
# guesses when starved (test_rollback_games plays them so).
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

# shellcheck source-path=SCRIPTDIR source=two_games.sh
source "$(dirname "$0")/two_games.sh"

# A delay of one tick on both: one that followed the round trip would rise on one side only
# after a stop, and under load it may not settle between tries.
GAME_OPTIONS="--rollback 0 --input-delay 1" start_two_games --drop 0 --delay 0-0

# --- Start on the host: the battle opens on both.
use host
e2e_click_button Start
for name in host joiner; do
    use "$name"
    e2e_move 795 595 # park the pointer in the corner
    e2e_wait_rgb 700 20 "${BLACK[@]}" "$name-battle" >/dev/null
done

# Player 1 fires and turns right on the host, player 2 on the joined machine.
use host
e2e_key_down shift
e2e_key_down d
use joiner
e2e_key_down h
e2e_key_down l
sleep 1.5
use host
e2e_key_up d
e2e_key_up shift
use joiner
e2e_key_up l
e2e_key_up h
sleep 0.5

# The last battle frame a game's recording names.
last_frame() { grep '^battle frame' "$E2E_TMP/$1.replay" | tail -1 | awk '{print $3}'; }

# --- Starve both of the other's commands until they stop on the same frame. Each stops at
# the end of what the other sent, its input delay ahead of where the other was: on the same
# frame when both had run as many ticks as the relay stopped.
same=""
for try in $(seq 20); do
    kill -STOP "$RELAY_PID"
    sleep 0.2
    host_frame=$(last_frame host)
    joiner_frame=$(last_frame joiner)
    if [ -n "$host_frame" ] && [ "$host_frame" = "$joiner_frame" ]; then
        use host
        host_shot=$(e2e_shot "host-stopped-$try")
        use joiner
        joiner_shot=$(e2e_shot "joiner-stopped-$try")
        # Still the same frame once both screenshots are taken.
        [ "$(last_frame host)" = "$host_frame" ] && [ "$(last_frame joiner)" = "$host_frame" ] &&
            same=$try
    fi
    kill -CONT "$RELAY_PID"
    [ -z "$same" ] || break
    e2e_log "try $try: host stopped on frame $host_frame, joiner on $joiner_frame"
    # Whether they stop together depends on where in its frame each one was; holding the
    # joined game for a few milliseconds moves its frames against the host's.
    kill -STOP "${GAME_OF[joiner]}"
    sleep "0.0$(printf %02d $((try * 7 % 16 + 1)))"
    kill -CONT "${GAME_OF[joiner]}"
    sleep 2
done
[ -n "$same" ] || e2e_fail "the two games never stopped on the same frame"
# A stall longer than half a second says whom each machine waits for on its bottom line, which
# differs between them: the field above it must not.
for shot in "$host_shot" "$joiner_shot"; do
    convert "$shot" -crop 800x565+0+0 +repage "${shot%.png}-field.png"
done
differing=$(compare -metric AE "${host_shot%.png}-field.png" "${joiner_shot%.png}-field.png" \
    "$E2E_SHOTS/difference.png" 2>&1 || true)
[ "$differing" = 0 ] ||
    e2e_fail "on frame $host_frame the screens differ in $differing pixels (see $E2E_SHOTS)"
e2e_log "both stopped on battle frame $host_frame with equal screens"

# --- Escape on the host brings both back to the menu.
sleep 0.5
use host
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
for name in host joiner; do
    use "$name"
    e2e_wait_rgb 5 5 "${BLUE[@]}" "$name-menu-again" >/dev/null
done

# --- Both ran the same battle frames on the same commands, to the same state.
grep '^battle frame' "$E2E_TMP/host.replay" >"$E2E_TMP/host.frames"
grep '^battle frame' "$E2E_TMP/joiner.replay" >"$E2E_TMP/joiner.frames"
frames=$(wc -l <"$E2E_TMP/host.frames")
[ "$frames" -ge 120 ] || e2e_fail "the host ran only $frames battle frames"
cmp -s "$E2E_TMP/host.frames" "$E2E_TMP/joiner.frames" ||
    e2e_fail "the games' battle frames differ: $(diff "$E2E_TMP/host.frames" "$E2E_TMP/joiner.frames" | head -3)"
# Fields 5 and 6 are the actions of players 1 and 2; bit 1 is fire.
for player in 1 2; do
    fired=$(awk -v f=$((4 + player)) '$f % 2 == 1' "$E2E_TMP/host.frames" | wc -l)
    [ "$fired" -ge 30 ] || e2e_fail "player $player fired on only $fired frames"
done
e2e_log "both ran the same $frames battle frames; players 1 and 2 fired"

# Escape on the joined machine's menu leaves for it alone; then the host ends.
use joiner
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
e2e_expect_exit 0 10
use host
wait_menu host-menu-alone
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
e2e_expect_exit 0 10
e2e_log "passed"
