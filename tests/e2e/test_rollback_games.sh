#!/usr/bin/env bash
# Two real games in one rollback session (the game's default), the joined one behind a relay
# that delays every datagram 100 ms each way and loses none. Player 2's keys, pressed and
# released on the joined machine, must act on its own ship on the tick they were pressed or
# the next, though the host hears of them 100 ms later; the joined machine must have gone
# back to correct its guesses. Both recordings must replay into the shared digests the live
# battle named, the battle must have run at the game's 60 ticks a second, and Escape on the
# joined machine mid-battle must end the battle on the same confirmed tick on both.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

REPLAY=${SPACEBATTLE_REPLAY:-$(dirname "$SPACEBATTLE")/spacebattle-replay}
[ -x "$REPLAY" ] || e2e_fail "no $REPLAY"
command -v jq >/dev/null || e2e_fail "jq is missing; run scripts/setup.sh"
# shellcheck source-path=SCRIPTDIR source=two_games.sh
source "$(dirname "$0")/two_games.sh"

# The game reads keys as held: each stays down across several frames.
press() {
    e2e_key_down "$1"
    sleep "${2:-0.12}"
    e2e_key_up "$1"
}
now() { date +%s.%N; }

start_two_games --drop 0 --delay 100-100

# --- The battle: Start on the host; the clock starts once it shows there.
use host
e2e_click_button Start
e2e_move 795 595
e2e_wait_rgb 700 20 "${BLACK[@]}" host-battle >/dev/null
started=$(now)
use joiner
e2e_move 795 595
e2e_wait_rgb 700 20 "${BLACK[@]}" joiner-battle >/dev/null

# Player 1 turns and fires on the host throughout; player 2 presses and releases its keys on
# the joined machine, each press a change the host learns of only 100 ms later.
use host
e2e_key_down shift
e2e_key_down d
joiner_keys=(j h i l h k j h)
for n in "${!joiner_keys[@]}"; do
    use joiner
    press "${joiner_keys[n]}" 0.25
    sleep 0.35
    if [ "$n" = 3 ]; then
        use host
        e2e_key_up d
        e2e_key_down a
        e2e_shot host-mid-battle >/dev/null
        use joiner
        e2e_shot joiner-mid-battle >/dev/null
    fi
done

# Escape on the joined machine while both hold keys, so that both run on guesses.
use host
e2e_key_down w
use joiner
e2e_key_down l
e2e_key_down Escape
escaped=$(now)
sleep 0.12
e2e_key_up Escape
e2e_key_up l
use host
e2e_key_up w
e2e_key_up a
e2e_key_up shift
for name in host joiner; do
    use "$name"
    e2e_wait_rgb 5 5 "${BLUE[@]}" "$name-menu" >/dev/null
done

# The joined machine leaves from its menu, then the host ends.
use joiner
press Escape
e2e_expect_exit 0 10
use host
wait_menu host-menu-alone
press Escape
e2e_expect_exit 0 10

# --- The same confirmed ticks on both, to the last: Escape ended the battle on one tick.
live() { awk '/^battle frame /{print $3, $NF}' "$E2E_TMP/$1.replay"; }
live host >"$E2E_TMP/host.live"
live joiner >"$E2E_TMP/joiner.live"
[ "$(grep -c '^battle start ' "$E2E_TMP/host.replay")" = 1 ] || e2e_fail "not one battle start"
cmp -s "$E2E_TMP/host.live" "$E2E_TMP/joiner.live" ||
    e2e_fail "the machines ran different ticks: $(diff "$E2E_TMP/host.live" "$E2E_TMP/joiner.live" | head -3)"
last_frame() { grep '^battle frame ' "$E2E_TMP/$1.replay" | tail -1; }
host_last=$(last_frame host)
joiner_last=$(last_frame joiner)
[ "$host_last" = "$joiner_last" ] ||
    e2e_fail "the battle ended on different ticks: host \"$host_last\", joiner \"$joiner_last\""
[[ "$joiner_last" == *" escape "* ]] || e2e_fail "the last tick carries no escape: $joiner_last"
[ "$(grep -c '^battle frame .* escape ' "$E2E_TMP/joiner.replay")" = 1 ] ||
    e2e_fail "more than one tick carries the escape"

# --- 60 ticks a second: the ticks run until the one Escape was pressed on, over the time
# from the battle showing on the host to the press.
ticks=$(wc -l <"$E2E_TMP/host.live")
escape_tick=$(awk '{print $3}' <<<"$joiner_last")
rate=$(awk -v n="$escape_tick" -v from="$started" -v to="$escaped" 'BEGIN { printf "%.1f", n / (to - from) }')
seconds=$(awk -v from="$started" -v to="$escaped" 'BEGIN { printf "%.2f", to - from }')
e2e_log "the battle ran $ticks ticks, Escape on tick $escape_tick after $seconds s: $rate ticks a second"
e2e_greater "$rate" 49.99 || e2e_fail "the battle ran $rate ticks a second, want at least 50"
e2e_greater "$ticks" 200 || e2e_fail "only $ticks battle ticks"

# --- Each machine's session figures, from its recording's last line.
figure() {
    tail -1 "$E2E_TMP/$1.replay" | awk -v key="$2" '
        $1 == "#" && $2 == "session" { for (i = 3; i < NF; i += 2) if ($i == key) { print $(i + 1); found = 1 } }
        END { exit !found }' || e2e_fail "no $2 in the $1's last line: $(tail -1 "$E2E_TMP/$1.replay")"
}
for name in host joiner; do
    presses=$(figure "$name" presses)
    most=$(figure "$name" press_to_tick_most)
    mean=$(figure "$name" press_to_tick_mean)
    rollbacks=$(figure "$name" rollbacks)
    again=$(figure "$name" ticks_run_again)
    deepest=$(figure "$name" deepest_rollback)
    e2e_log "$name: $presses presses, press to tick mean $mean most $most;" \
        "$rollbacks rollbacks, $again ticks run again, deepest $deepest"
    [ "$presses" -gt 0 ] || e2e_fail "the $name counted no presses"
    [ "$most" -le 1 ] || e2e_fail "a press on the $name acted on its ship $most ticks later"
    # Each machine heard of the other's presses late and had to correct its guesses.
    [ "$rollbacks" -gt 0 ] || e2e_fail "the $name never went back to correct a guess"
done
# Every change of player 2's keys on the joined machine is a press; 8 presses, 8 releases.
joiner_presses=$(figure joiner presses)
[ "$joiner_presses" -ge 16 ] || e2e_fail "the joiner counted $joiner_presses presses, want at least 16"

# --- Each recording replayed alone runs the same ticks to the same shared digests.
for name in host joiner; do replays_into_live_digests "$name"; done
e2e_log "both recordings replay into the $ticks live battle ticks"
e2e_log "passed"
