#!/usr/bin/env bash
# Two real games in one network session, the joined one behind a relay that loses and delays
# datagrams, both recording: two battles started by the host, players 1 and 2 firing and
# turning, each left with Escape. Each recording, played by spacebattle-replay alone, must run
# the battle ticks both machines ran, to the shared digests both machines' journals name, and
# a recording with one command changed must fail at that tick.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

REPLAY=${SPACEBATTLE_REPLAY:-$(dirname "$SPACEBATTLE")/spacebattle-replay}
[ -x "$REPLAY" ] || e2e_fail "no $REPLAY"
command -v jq >/dev/null || e2e_fail "jq is missing; run scripts/setup.sh"
# shellcheck source-path=SCRIPTDIR source=two_games.sh
source "$(dirname "$0")/two_games.sh"
press() {
    e2e_key_down "$1"
    sleep 0.12
    e2e_key_up "$1"
}

start_two_games --drop 0.1 --delay 20-80 --seed 7

# battle N: Start on the host, player 1 and 2 fire and turn, then Escape on the host.
battle() {
    use host
    e2e_click_button Start
    for name in host joiner; do
        use "$name"
        e2e_move 795 595
        e2e_wait_rgb 700 20 "${BLACK[@]}" "$name-battle-$1" >/dev/null
    done
    use host
    e2e_key_down shift
    e2e_key_down d
    use joiner
    e2e_key_down h
    e2e_key_down l
    sleep 1
    use host
    e2e_key_up d
    use joiner
    e2e_key_up h
    sleep 1
    use host
    e2e_key_up shift
    use joiner
    e2e_key_up l
    use host
    press Escape
    for name in host joiner; do
        use "$name"
        e2e_wait_rgb 5 5 "${BLUE[@]}" "$name-menu-$1" >/dev/null
    done
    use host
    e2e_move 600 500
}
battle 1
battle 2

# The joined machine leaves from its menu, then the host ends.
use joiner
press Escape
e2e_expect_exit 0 10
use host
wait_menu host-menu-alone
press Escape
e2e_expect_exit 0 10

# --- What the live battles ran: "FRAME DIGEST" for each battle tick, in order.
live() { awk '/^battle frame /{print $3, $NF}' "$E2E_TMP/$1.replay"; }
live host >"$E2E_TMP/host.live"
live joiner >"$E2E_TMP/joiner.live"
ticks=$(wc -l <"$E2E_TMP/host.live")
[ "$ticks" -ge 120 ] || e2e_fail "the host's recording names only $ticks battle ticks"
[ "$(grep -c '^battle start ' "$E2E_TMP/host.replay")" = 2 ] || e2e_fail "not two battle starts"
cmp -s "$E2E_TMP/host.live" "$E2E_TMP/joiner.live" ||
    e2e_fail "the machines ran different ticks: $(diff "$E2E_TMP/host.live" "$E2E_TMP/joiner.live" | head -3)"

# --- Each recording replayed alone runs the same ticks to the same shared digests.
for name in host joiner; do
    replays_into_live_digests "$name"
    waits=$(awk '/^battle start /{on=1} /^battle frame /{framed=1} /^run /{if (on && !framed) n+=$2; framed=0} END {print n+0}' \
        "$E2E_TMP/$name.replay")
    e2e_log "the $name's recording replays into the $ticks live battle ticks ($waits periods around them without one)"
done

# --- One command changed: the replay stops at that tick and names its line.
line=$(grep -n '^battle frame 40 ' "$E2E_TMP/joiner.replay" | head -1 | cut -d: -f1)
[ -n "$line" ] || e2e_fail "no battle frame 40 in the joiner's recording"
# Player 2's actions: field 6; fire toggled.
awk -v n="$line" 'NR == n { $6 = ($6 % 2 == 1) ? $6 - 1 : $6 + 1 } { print }' \
    "$E2E_TMP/joiner.replay" >"$E2E_TMP/changed.replay"
status=0
"$REPLAY" "$E2E_TMP/changed.replay" 2>"$E2E_TMP/changed.err" || status=$?
[ "$status" != 0 ] || e2e_fail "the changed recording replayed without a word"
grep -q "changed.replay:$line: battle frame 40: the replay's shared digest" "$E2E_TMP/changed.err" ||
    e2e_fail "the changed recording's replay says: $(cat "$E2E_TMP/changed.err")"
e2e_log "passed"
