#!/usr/bin/env bash
# Arrivals at a battle under way, in three real games on three X screens: the host starts a
# battle alone; a friend's game joins it (taking the free players 2 and 4) and shows that
# battle within moments, its player 2 under its keys; a watcher's game shows it too, and
# leaves with Escape while the others play on. Escape on the host ends the battle on both
# players' machines on one tick, and the friend's recording, which starts from the state it
# came in at, replays to the digests of the ticks it ran.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

REPLAY=${SPACEBATTLE_REPLAY:-$(dirname "$SPACEBATTLE")/spacebattle-replay}
[ -x "$REPLAY" ] || e2e_fail "no $REPLAY"
command -v jq >/dev/null || e2e_fail "jq is missing; run scripts/setup.sh"
# shellcheck source-path=SCRIPTDIR source=two_games.sh
source "$(dirname "$0")/two_games.sh"
# A new screen and game beside those kept: e2e_start_xvfb would stop the one in use.
another_screen() {
    GAME_PID="" XVFB_PID=""
    e2e_start_xvfb 800x600x16
}

# A free port for the host: the one the system gave a relay, once the relay is gone.
start_relay 9 --drop 0 --delay 0-0
port=$RELAY_PORT
kill "$RELAY_PID"
wait "$RELAY_PID" 2>/dev/null || true
RELAY_PID=""

e2e_start_xvfb 800x600x16
e2e_start_game --host "$port" --record "$E2E_TMP/host.replay"
e2e_move 600 500
wait_menu host-menu
keep host

# --- The host's battle, alone: player 1 fires and turns.
use host
e2e_click_button Start
e2e_move 795 595
e2e_wait_rgb 700 20 "${BLACK[@]}" host-battle >/dev/null
e2e_key_down shift
e2e_key_down d
sleep 1

# --- A friend joins: its game goes straight into the running battle; player 2 fires there.
another_screen
e2e_start_game --join "127.0.0.1:$port" --record "$E2E_TMP/joiner.replay"
e2e_move 795 595
keep joiner
use joiner
e2e_wait_rgb 700 20 "${BLACK[@]}" joiner-battle >/dev/null
e2e_key_down h
e2e_key_down l

# --- A watcher comes and shows the same battle, then leaves with Escape.
another_screen
e2e_start_game --watch "127.0.0.1:$port"
e2e_move 795 595
keep watcher
use watcher
e2e_wait_rgb 700 20 "${BLACK[@]}" watcher-battle >/dev/null
sleep 1
shot=$(e2e_shot watcher-mid-battle)
green=$(e2e_count_near "$shot" 0 128 0 8)
[ "$green" -gt $((4 * 30 * 2)) ] || e2e_fail "the watcher's screen shows no battle ($green green pixels)"
use joiner
shot=$(e2e_shot joiner-mid-battle)
# The battle's field, with the four ships' green names and bars: not a menu.
green=$(e2e_count_near "$shot" 0 128 0 8)
[ "$green" -gt $((4 * 30 * 2)) ] || e2e_fail "the friend's screen shows no battle ($green green pixels)"
e2e_expect_rgb "$shot" 5 5 "${BLACK[@]}" "the friend's field"
use watcher
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
# Out of the session, on its own menu; then it quits.
e2e_wait_rgb 5 5 "${BLUE[@]}" watcher-menu >/dev/null
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
e2e_expect_exit 0 10

# --- The players play on a moment; Escape on the host brings both to the menu.
sleep 1
use joiner
e2e_key_up l
e2e_key_up h
use host
e2e_key_up d
e2e_key_up shift
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
for name in host joiner; do
    use "$name"
    e2e_wait_rgb 5 5 "${BLUE[@]}" "$name-menu" >/dev/null
done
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

# --- The friend came in mid-battle, its ticks are the host's, and player 2 acted on its keys.
live() { awk '/^battle frame /{print $3, $NF}' "$E2E_TMP/$1.replay"; }
live host >"$E2E_TMP/host.all"
live joiner >"$E2E_TMP/joiner.live"
grep -q '^battle state ' "$E2E_TMP/joiner.replay" || e2e_fail "no battle state in the friend's recording"
first=$(awk 'NR == 1 {print $1}' "$E2E_TMP/joiner.live")
[ "${first:-0}" -ge 30 ] || e2e_fail "the friend's first tick is ${first:-none}: not mid-battle"
strays=$(grep -cvxFf "$E2E_TMP/host.all" "$E2E_TMP/joiner.live" || true)
[ "$strays" = 0 ] || e2e_fail "$strays of the friend's ticks are not the host's"
[ "$(tail -1 "$E2E_TMP/joiner.live")" = "$(tail -1 "$E2E_TMP/host.all")" ] ||
    e2e_fail "the battle ended on different ticks: $(tail -1 "$E2E_TMP/host.all") and $(tail -1 "$E2E_TMP/joiner.live")"
fired=$(awk '/^battle frame /{if ($6 != 0) n++} END {print n + 0}' "$E2E_TMP/host.replay")
[ "$fired" -ge 30 ] || e2e_fail "player 2 acted on only $fired of the host's ticks"
e2e_log "the friend came in at tick $first and ran $(wc -l <"$E2E_TMP/joiner.live") ticks, player 2 acting on $fired"

# --- Its recording replays from that state to the same digests.
replays_into_live_digests joiner "$E2E_TMP/joiner.live"
e2e_log "the friend's recording replays into its $(wc -l <"$E2E_TMP/joiner.live") live ticks"
