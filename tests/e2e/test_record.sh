#!/usr/bin/env bash
# A real game recorded with --record and played back by spacebattle-replay: a battle in
# which player 1 fires and turns, left with Escape, then Escape on the menu. The replay must
# show the same screens in the same order, player 1's shots as GunShot cues, and end on the
# very frame the live game showed last: the game writes it on exit when SPACEBATTLE_LAST_FRAME
# names a file, the replay with --last-frame; both are the 800x600 16-bit drawing surface
# written by SDL_SaveBMP, so the two files must be equal byte for byte.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

REPLAY=${SPACEBATTLE_REPLAY:-$(dirname "$SPACEBATTLE")/spacebattle-replay}
[ -x "$REPLAY" ] || e2e_fail "no $REPLAY"
recording="$E2E_TMP/battle.replay"
export SPACEBATTLE_LAST_FRAME="$E2E_TMP/live-last.bmp"

e2e_start_xvfb 800x600x16
e2e_start_game --record "$recording"
e2e_move 600 500
read -r start_left start_top <<<"$(e2e_button_corner Start)"
e2e_wait_rgb $((start_left + 72)) $((start_top + 22)) 192 192 192 menu >/dev/null

e2e_click_button Start
e2e_move 795 595
e2e_wait_rgb 700 20 0 0 0 battle >/dev/null
# Player 1 fires and turns right for a second.
e2e_key_down shift
e2e_key_down d
sleep 1
e2e_key_up d
e2e_key_up shift
sleep 0.3
# The recording is written as the game runs.
grep -q '^keydown 16$' "$recording" || e2e_fail "Shift is not in the recording yet"

# Escape as a person presses it: back to the menu, then again to end the game.
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
e2e_wait_rgb 5 5 0 28 255 menu-again >/dev/null
sleep 0.3
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
e2e_expect_exit 0 10
unset SPACEBATTLE_LAST_FRAME
[ -s "$E2E_TMP/live-last.bmp" ] || e2e_fail "the game wrote no last frame"

# --- Played back.
"$REPLAY" "$recording" --state "$E2E_TMP/state.jsonl" --last-frame "$E2E_TMP/replay-last.bmp" \
    2>"$E2E_TMP/replay.err" || e2e_fail "spacebattle-replay failed: $(cat "$E2E_TMP/replay.err")"
state="$E2E_TMP/state.jsonl"
screens=$(sed 's/.*"screen":"\([a-zA-Z]*\)".*/\1/' "$state" | uniq | tr '\n' ' ')
[ "$screens" = "gsMainMenu gsBattle gsMainMenu " ] || e2e_fail "the replay's screens: $screens"
tail -n 1 "$state" | grep -q '"closed":true' || e2e_fail "the replay does not end with the game closed"
shots=$(grep -c '"cues":\[[^]]*"GunShot"' "$state" || true)
[ "$shots" -ge 1 ] || e2e_fail "no GunShot cue in the replay"
# Every shot is player 1's: only their fire key was held, and only in the battle.
grep '"GunShot"' "$state" | grep -qv '"screen":"gsBattle"' && e2e_fail "a GunShot outside the battle"
# Player 1 turned: their heading changed during the battle.
angles=$(grep '"screen":"gsBattle"' "$state" |
    sed 's/.*"class":"TShipSprite"[^}]*"angle":\([0-9-]*\)[^}]*"player":1}.*/\1/;t;d' | sort -u | wc -l)
[ "$angles" -gt 1 ] || e2e_fail "player 1 never turned in the replay"
e2e_log "replay: $(wc -l <"$state") ticks, screens $screens, $shots GunShot cues"

convert "$E2E_TMP/live-last.bmp" "$E2E_SHOTS/live-last.png"
convert "$E2E_TMP/replay-last.bmp" "$E2E_SHOTS/replay-last.png"
cmp -s "$E2E_TMP/live-last.bmp" "$E2E_TMP/replay-last.bmp" ||
    e2e_fail "the replay's last frame differs from the live game's (see $E2E_SHOTS)"
e2e_log "the last frames are equal byte for byte"

# --- A recording that cannot be written: the game plays on, and its end says so.
e2e_start_game --record /dev/full
e2e_move 600 500
read -r fill_x fill_y <<<"$(e2e_button_fill Exit)"
e2e_wait_rgb "$fill_x" "$fill_y" 192 192 192 menu-unrecorded >/dev/null
e2e_click_button Exit
e2e_expect_exit 1
grep -q "incomplete" "$E2E_TMP/game$GAME_RUNS.err" ||
    e2e_fail "no word of the lost recording: $(cat "$E2E_TMP/game$GAME_RUNS.err")"
e2e_log "passed"
