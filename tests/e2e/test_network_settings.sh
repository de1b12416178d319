#!/usr/bin/env bash
# The settings file's [network] on two real games on 127.0.0.1: `--host` alone hosts on the
# port the host's file names, `--join` alone joins the host and port the joiner's file names,
# and each machine drives the players its file names (the host player 2, the joiner player 3,
# neither of them a session's default). Each presses its own player's key and one of another
# player's: the host's recording shows players 2 and 3 moving and player 1 never. `--join`
# alone, with no host in the file either, is a usage error.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

# shellcheck source-path=SCRIPTDIR source=two_games.sh
source "$(dirname "$0")/two_games.sh"

printf '[network]\nport = 7000\n' >"$E2E_TMP/nohost.toml"
status=0
"$SPACEBATTLE" --settings "$E2E_TMP/nohost.toml" --join 2>"$E2E_TMP/nohost.err" || status=$?
[ "$status" = 2 ] || e2e_fail "--join with no host anywhere ended with $status, want 2"
grep -q "join needs a host" "$E2E_TMP/nohost.err" ||
    e2e_fail "--join with no host anywhere: $(head -1 "$E2E_TMP/nohost.err")"

# A free port: the one the system gave a relay, once the relay is gone.
start_relay 9 --drop 0 --delay 0-0
port=$RELAY_PORT
kill "$RELAY_PID"
wait "$RELAY_PID" 2>/dev/null || true
RELAY_PID=""

printf '[network]\nport = %s\nplayers = "2"\n' "$port" >"$E2E_TMP/host.toml"
printf '[network]\nport = %s\nhost = "127.0.0.1"\nplayers = "3"\n' "$port" >"$E2E_TMP/joiner.toml"

e2e_start_xvfb 800x600x16
e2e_start_game --settings "$E2E_TMP/host.toml" --host --record "$E2E_TMP/host.replay"
e2e_move 600 500
wait_menu host-menu
keep host
if command -v ss >/dev/null; then
    ss -Huln "sport = :$port" | grep -q . || e2e_fail "the host does not listen on UDP port $port"
fi

e2e_start_xvfb 800x600x16
e2e_start_game --settings "$E2E_TMP/joiner.toml" --join --record "$E2E_TMP/joiner.replay"
e2e_move 600 500
wait_menu joiner-menu
keep joiner

use host
e2e_click_button Start
for name in host joiner; do
    use "$name"
    e2e_move 795 595
    e2e_wait_rgb 700 20 "${BLACK[@]}" "$name-battle" >/dev/null
done
# The host: player 2's fire (H) and player 1's faster (W); the joiner: player 3's faster (Up)
# and player 1's faster again.
use host
e2e_key_down h
e2e_key_down w
use joiner
e2e_key_down Up
e2e_key_down w
sleep 1
use host
e2e_key_up w
e2e_key_up h
use joiner
e2e_key_up w
e2e_key_up Up
sleep 0.5

use host
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
for name in host joiner; do
    use "$name"
    e2e_wait_rgb 5 5 "${BLUE[@]}" "$name-menu-again" >/dev/null
done

grep '^battle frame' "$E2E_TMP/host.replay" >"$E2E_TMP/host.frames" ||
    e2e_fail "the host's recording names no battle frame"
# Fields 5 to 8 are the actions of players 1 to 4.
moved() { awk -v f=$((4 + $1)) '$f != 0' "$E2E_TMP/host.frames" | wc -l; }
[ "$(moved 2)" -ge 30 ] || e2e_fail "player 2 (the host's) moved on only $(moved 2) frames"
[ "$(moved 3)" -ge 30 ] || e2e_fail "player 3 (the joiner's) moved on only $(moved 3) frames"
[ "$(moved 1)" = 0 ] || e2e_fail "player 1, nobody's, moved on $(moved 1) frames"
e2e_log "players 2 and 3 moved on $(moved 2) and $(moved 3) frames, player 1 on none"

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
e2e_log "passed: hosted on the file's port $port, joined the file's host"
